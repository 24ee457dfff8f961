#!/usr/bin/env bash
# Fails, naming file and line, where an end-to-end run arranges by script what a player must earn: a vehicle set
# down (`place(`), an item made on the map or in a vehicle (`place_item(`), an item mounted or dropped for the player
# (`player_item_event(`), an item put into the hold or the player's goods list (`aciPutItem(`, `ektLink(aciGamerItems`),
# a rating or another word of the player's record written (`GamerResult.words[...] =`), the cash written
# (`aciCash =`, `+=`, `-=`), a text the player types on a menu screen written (`iscreen_option_set_text(`), or a
# field of a unit written (`->energy =`, `->x =` and the like), a vehicle pushed (`V.y +=`), a town's finished
# tasks or the player's universe record written (`->tasksDone =`, `Gamer->status =`), the debris cleared, a unit
# damaged or touched by an item through a direct call (`->Damage(`, `->Touch(`), the homing rockets' target written
# (`spyTarget =`), the luck or dominance written (`LUCK`, `DOMINANCE`, `LuckBonus`, `DominanceBonus`), or a command
# of the interface or the dialogue given by the run itself (`aciML_Command(`, `aciSendEvent(`, `acsCommand(` and the
# like) where a player gives it by a button, a key or a talk's answer.
# Comments and texts are not looked at. The exceptions are the lines of tools/e2e_setup_allowed.txt ("file | text
# of the line | reason"), each with its reason; an exception whose line is gone is reported too, so the list stays
# short and true. Takes the folder of the runs (tests/e2e by default) and the list.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$top/tests/e2e}"
allowed="${2:-$top/tools/e2e_setup_allowed.txt}"
[ -d "$dir" ] || { echo "no folder $dir" >&2; exit 2; }
[ -f "$allowed" ] || { echo "no list $allowed" >&2; exit 2; }
PYTHONPATH="$top/tools" python3 - "$dir" "$allowed" <<'PYTHON'
import os
import re

from cpp_text import blank_comments_and_strings
import sys

folder, allowed_file = sys.argv[1], sys.argv[2]

RULES = [
    (re.compile(r"(?:\.|->)place\s*\("), "sets a vehicle down (place)"),
    (re.compile(r"\bplace_item\s*\("), "makes an item on the map or in a vehicle (place_item)"),
    (re.compile(r"\bplayer_item_event\s*\("), "mounts or drops an item for the player (player_item_event)"),
    (re.compile(r"\baciPutItem\s*\("), "puts an item into the hold (aciPutItem)"),
    (re.compile(r"\bektLink\s*\(\s*aciGamerItems\b"), "puts a record into the player's goods (ektLink(aciGamerItems))"),
    (re.compile(r"\bGamerResult\s*\.\s*words\s*\[[^\]]*\]\s*(?:[-+*/|&]?=)(?!=)"),
     "writes a word of the player's record (a rating, a total)"),
    (re.compile(r"\baciCash\s*(?:[-+*/]?=)(?!=)"), "writes the cash"),
    (re.compile(r"\biscreen_option_set_text\s*\("), "writes a text the player types on a menu screen"),
    (re.compile(r"->\s*(?:energy|maxEnergy|armor|maxArmor|x|y|z|Status|doorState|heading|cargoCount|speed|"
                r"slots|carrier|itemCode|charges)\s*(?:\[[^\]]*\]\s*)?(?:[-+*/|&]?=)(?!=)"),
     "writes a field of a unit or an item"),
    (re.compile(r"(?:\.|->)\s*V\s*\.\s*[xyz]\s*(?:[-+*/]?=)(?!=)"), "pushes a vehicle (writes its speed)"),
    (re.compile(r"->\s*tasksDone\s*(?:[-+*/|&]?=)(?!=)"), "writes a town's finished tasks"),
    (re.compile(r"\bGamer\s*->\s*\w+\s*(?:[-+*/|&]?=)(?!=)"), "writes the player's record in the universe"),
    (re.compile(r"\bdebrisList\s*\.\s*(?:Close|Open)\s*\("), "clears the world's debris"),
    (re.compile(r"(?:\.|->)\s*(?:Damage|Touch)\s*\("),
     "damages a unit or lets an item touch it by a direct call (Damage, Touch)"),
    (re.compile(r"\bspyTarget\s*=(?!=)"), "writes the homing rockets' target (spyTarget)"),
    (re.compile(r"\b(?:LUCK|DOMINANCE|LuckBonus|DominanceBonus)\s*(?:[-+*/|&]?=(?!=)|\+\+|--)"
                r"|(?:\+\+|--)\s*(?:LUCK|DOMINANCE|LuckBonus|DominanceBonus)\b"),
     "writes the player's luck or dominance (LUCK, DOMINANCE and their bonuses)"),
    (re.compile(r"\b(?:aciML_Command|aciML_SendEvent|aciSendEvent|aciSendEventValue|acsCommand|acsCommandHandler|"
                r"iscreen_game_command|dgRunCommandList)\s*\("),
     "gives a command of the interface or the dialogue itself (aciML_Command and the like)"),
]


allowed = []
with open(allowed_file, encoding="utf-8") as f:
    for number, raw in enumerate(f, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        # The text may hold "|" itself (as in "|="): the file is before the first bar, the reason after the last.
        head, _, rest = line.partition("|")
        text, _, reason = rest.rpartition("|")
        parts = [head.strip(), text.strip(), reason.strip()]
        if len(parts) != 3 or not all(parts):
            print(f"{allowed_file}:{number}: an exception needs a file, the text of its line and a reason")
            sys.exit(1)
        allowed.append({"file": parts[0], "text": parts[1], "reason": parts[2], "used": False})

failures = 0
for name in sorted(os.listdir(folder)):
    if not name.endswith((".cpp", ".h")):
        continue
    path = os.path.join(folder, name)
    with open(path, encoding="utf-8") as f:
        source = f.read()
    original = source.split("\n")
    for number, code in enumerate(blank_comments_and_strings(source).split("\n"), 1):
        for rule, what in RULES:
            if not rule.search(code):
                continue
            text = original[number - 1].strip()
            hit = [a for a in allowed if a["file"] == name and a["text"] in text]
            if hit:
                for a in hit:
                    a["used"] = True
                continue
            print(f"{name}:{number}: {what}: {text}")
            failures += 1
for a in allowed:
    if not a["used"]:
        print(f"{allowed_file}: the exception \"{a['file']} | {a['text']}\" matches no line any more: remove it")
        failures += 1
if failures:
    print(f"{failures} line(s): an end-to-end run reaches its situation by keys and mouse, or names its exception "
          f"in {os.path.basename(allowed_file)} with the reason")
    sys.exit(1)
print(f"the end-to-end runs arrange nothing a player must earn, but for {len(allowed)} listed exception(s):")
for a in allowed:
    print(f"  {a['file']}: {a['text']} -- {a['reason']}")
PYTHON
