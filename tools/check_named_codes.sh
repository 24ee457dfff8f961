#!/usr/bin/env bash
# Fails, naming file and line, where a code that crosses folders is written as a bare number (also as a cast of a
# number, a sum of numbers, or a named code moved by a number): the interface's events, item commands and animation
# ring codes, the animation objects' events, the task events, the network statistics events, the sound effects,
# the option numbers, the menus' game commands, the route ids of incoming network events, the in-game menu's
# commands and keywords, the menu script loader's keywords, the network game types, the items' kind codes and the
# on-screen messages posted by number. Takes the folder to look in (the sources by default).
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
[ -d "$root" ] || { echo "no folder $root" >&2; exit 2; }
tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PYTHONPATH="$tools" python3 - "$root" <<'PYTHON'
import os
import re

from cpp_text import blank_comments_and_strings
import sys

root = sys.argv[1]

# Calls whose first argument is one of the named codes (the enum in the header of the folder that owns it).
CALLS = {
    "aciSendEvent": "aciEventCode (interface/aci_events.h)",
    "aciSendEventValue": "aciEventCode (interface/aci_events.h)",
    "send_event": "aciEventCode (interface/aci_events.h)",
    "interfaceEvent": "aciEventCode (interface/aci_events.h)",
    "ektCheckTabuTasks": "ektTaskEvent (universe/ekt_tabu_tasks.h)",
    "onEvent": "the EKT_EVENT_ codes (universe/ekt_actors.h)",
    "iscreen_option_value": "iScreenOptionId (menus/iscreen_options.h)",
    "iscreen_option_object": "iScreenOptionId (menus/iscreen_options.h)",
    "iscreen_option_set_value": "iScreenOptionId (menus/iscreen_options.h)",
    "iscreen_option_text": "iScreenOptionId (menus/iscreen_options.h)",
    "iscreen_option_set_text": "iScreenOptionId (menus/iscreen_options.h)",
    "iscreen_option_refresh": "iScreenOptionId (menus/iscreen_options.h)",
    "iscreen_game_command": "iScreenGameCommand (menus/iscreen_game_commands.h)",
    "acsCommand": "acsMenuCommand (interface/acs_menu.h)",
    "acsCommandHandler": "acsMenuCommand (interface/acs_menu.h)",
    "playerItemEvent": "aciItemCommand (interface/aci_events.h)",
    "itemEvent": "aciItemCommand (interface/aci_events.h)",
    "player_item_event": "aciItemCommand (interface/aci_events.h)",
    "net_stat_event": "NetStatEvent (units/unit_net.h)",
    "aciML_SendEvent": "aciMLEventCode (interface/aci_ml.h)",
    "shopEvent": "aciEventCode (interface/aci_events.h)",
    "dialogueEvent": "aciEventCode (interface/aci_events.h)",
    "iml_object_event": "the IML_EV_ codes (menus/iml_object.h)",
    "soundPlay": "SoundID (core/sound_ids.h)",
    "soundStop": "SoundID (core/sound_ids.h)",
    "find_item": "ItemKindCode (world/item_kind_codes.h)",
    "find_other_item": "ItemKindCode (world/item_kind_codes.h)",
}

# Calls of one named object's member whose first argument is a named code; a number with an offset (38 + k) is
# refused there too: the first of a run of codes has a name.
OBJECT_CALLS = {
    ("aiMessageQueue", "post"): "aiMessageId (world/ai_message.h)",
}

# Values that hold a named code wherever they stand: compared with a number, or switched on with numbered cases.
HOLDERS = {
    "gameType": "NetGameType (network/net_game_params.h)",
    "ektNetGameType": "NetGameType (network/net_game_params.h)",
    "iscreen_game_type": "NetGameType (network/net_game_params.h)",
    "itemCode": "ItemKindCode (world/item_kind_codes.h)",
}

# Files whose own switches and tables take the codes: a bare number as a case label, a table index or a
# comparison with the code there is refused too. A line whose comment says "not a code" is let through (a switch
# of those files over something else).
NUMBER = r"(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*"


def rule(pattern, enum):
    return re.compile(pattern.replace("NUMBER", NUMBER)), enum


CASE = r"\bcase\s+NUMBER\s*:"
CODE_IS = r"\bcode\s*[=!]=\s*NUMBER\b"
FILE_RULES = {
    # (the receive buffer's code 0 is "no event", not a code)
    "game/net/net_routing.cpp": [rule(CASE, "netRouteOf(NETCLASS_...) (core/world_object.h)"),
                                 rule(r"(?<![.\w])code\s*[=!<>]=?\s*NUMBER\b", "NetCode (network/net_protocol.h)")],
    "units/tovrel_unit.cpp": [rule(CODE_IS, "NetCode (network/net_protocol.h)")],
    "units/player_items.cpp": [rule(r"^    case\s+NUMBER\s*:", "aciItemCommand (interface/aci_events.h)")],
    "units/unit_net_stats.cpp": [rule(r"\bkind\s*[=!]=\s*NUMBER\b", "NetStatEvent (units/unit_net.h)")],
    "interface/aci_event_handlers.cpp": [rule(r"\bt\[\s*NUMBER\s*\]", "aciEventCode"),
                                         rule(r"\bev\.code\s*[=!]=\s*NUMBER\b", "aciEventCode")],
    "interface/aci_events.cpp": [rule(CODE_IS, "aciEventCode")],
    "universe/ekt_tabu_tasks.cpp": [rule(CODE_IS, "ektTaskEvent")],
    "interface/acs_script.cpp": [rule(CODE_IS, "acsKeyword (interface/acs_script.h)")],
    "interface/acs_engine.cpp": [rule(CASE, "acsCommandKind (interface/acs_engine.h)"),
                                 rule(r"\bargs\[0\]\s*[=!]=\s*NUMBER\b", "acsMenuCommand")],
    "interface/acs_menu.cpp": [rule(CASE, "acsMenuCommand (interface/acs_menu.h)")],
    "menus/iscreen_game_commands.cpp": [rule(CASE, "iScreenGameCommand (menus/iscreen_game_commands.h)")],
    "menus/iscreen_load_keywords.cpp": [rule(CASE, "iScreenKeyword (menus/script_file.h)"),
                                        rule(r"\{\s*NUMBER\s*,\s*on", "iScreenKeyword"),
                                        rule(r"\bcode\s*(?:[=!<>]=|>|-)\s*NUMBER\b", "iScreenKeyword"),
                                        rule(r"\bword\s*-\s*NUMBER\b", "iscreenCommandKeywordOffset"),
                                        rule(r"KeywordName\(\s*NUMBER\s*\)", "iScreenKeyword")],
    "menus/iscreen_load_blocks.cpp": [rule(CASE, "iScreenKeyword (menus/script_file.h)"),
                                      rule(r"\bkind\s*[=!]=\s*NUMBER\b", "iScreenKeyword")],
    "menus/iscreen_load.cpp": [rule(CASE, "iScreenCommandCode (menus/script_file.h)")],
    "menus/script_file.cpp": [rule(CASE, "iScreenKeyword (menus/script_file.h)")],
}

LITERAL = re.compile(r"^[-+]?\s*" + NUMBER + r"$")
CALL = re.compile(r"(?<![\w.>])(?:[\w]+(?:\.|->))*(" + "|".join(sorted(CALLS, key=len, reverse=True)) + r")\s*\(")


def first_argument(text, start):
    """The first argument of the call whose "(" is just before `start`, up to its top-level "," or ")"."""
    depth = 0
    for j in range(start, len(text)):
        c = text[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return text[start:j]
            depth -= 1
        elif c == "," and depth == 0:
            return text[start:j]
    return text[start:]


# The types a number may be cast to on its way to a call: the named codes' own enums and the integer types.
CAST_TYPES = {enum.split()[0] for enum in CALLS.values() if not enum.startswith("the ")} | {
    "ektTovrelEvent", "DoorInterfaceEvent", "int", "unsigned", "short", "long", "char", "int8_t", "int16_t",
    "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "size_t"}
# A cast at the start of an argument: static_cast<T>( , T( , or (T) (the type's name is group 1 or 2).
CAST = re.compile(r"^(?:(?:static_cast|reinterpret_cast)\s*<\s*(?:const\s+)?[\w:]+\s*>\s*\("
                  r"|(\w+)\s*\(|\(\s*(\w+)\s*\)\s*)")
OPERAND = re.compile(r"[\w.]+")


def enclosed(a):
    """Whether the whole of `a` is one parenthesised group."""
    if not (a.startswith("(") and a.endswith(")")):
        return False
    depth = 0
    for i, c in enumerate(a):
        depth += c == "("
        depth -= c == ")"
        if depth == 0 and i < len(a) - 1:
            return False
    return True


def bare(argument):
    """Whether the argument is a number written another way: a number, a cast of one (static_cast<int>(13),
    aciEventCode(13), (int)13), sums of numbers (13 + 0), a named code moved by a number (ACI_EVENT_X + 1), or a
    choice between such (either branch of ?:)."""
    a = " ".join(argument.split())
    while enclosed(a):
        a = a[1:-1].strip()
    if LITERAL.match(a):
        return True
    m = re.search(r"\?(.*):(.*)$", a)
    if m:
        return bare(m.group(1)) or bare(m.group(2))
    m = CAST.match(a)
    if m and (m.group(1) or m.group(2) or "") in CAST_TYPES | {""}:
        rest = a[m.end():]
        if m.group(2) is None:  # the cast's own parenthesis closes at the end
            if not rest.endswith(")") or not enclosed("(" + rest):
                return False
            rest = rest[:-1]
        return bare(rest)
    # Arithmetic: every operand a number, or a number with a named code (an all-capitals name).
    parts = re.split(r"\s*(?:<<|>>|[-+*/|&^~()])\s*", a)
    operands = [p for p in parts if p]
    if len(operands) < 2 or not all(OPERAND.fullmatch(p) for p in operands):
        return False
    numbers = [p for p in operands if LITERAL.match(p)]
    names = [p for p in operands if re.fullmatch(r"[A-Z][A-Z0-9_]*", p)]
    return bool(numbers) and len(numbers) + len(names) == len(operands)


def offset_number(argument):
    """Whether a number stands as a term of a sum at the argument's top level (38 + k, k - 2 + 40)."""
    a = " ".join(argument.split())
    while enclosed(a):
        a = a[1:-1].strip()
    terms, depth, start = [], 0, 0
    for i, c in enumerate(a):
        depth += c in "([{"
        depth -= c in ")]}"
        if depth == 0 and c in "+-" and i > 0:
            terms.append(a[start:i])
            start = i + 1
    terms.append(a[start:])
    return len(terms) > 1 and any(LITERAL.match(t.strip()) for t in terms)


OBJECT_CALL = re.compile(r"(?<![\w.>])(" + "|".join(sorted({o for o, _ in OBJECT_CALLS})) + r")\s*(?:\.|->)\s*(\w+)\s*\(")
HOLDER = "|".join(sorted(HOLDERS, key=len, reverse=True))
# A holder compared with a number, either way round.
COMPARED = re.compile(r"(?<![\w])(" + HOLDER + r")\s*(?:[=!<>]=|<(?!<)|>(?!>))\s*" + NUMBER + r"\b"
                      r"|\b" + NUMBER + r"\s*(?:[=!<>]=|<(?!<)|>(?!>))\s*(?:[\w]+(?:\.|->))*(" + HOLDER + r")\b")
SWITCH = re.compile(r"\bswitch\s*\(")
CASE_NUMBER = re.compile(r"\bcase\s+" + NUMBER + r"\s*:")


def closing(text, start, opening, close):
    """The index just past the bracket that closes the one opened before `start`."""
    depth = 1
    for j in range(start, len(text)):
        depth += text[j] == opening
        depth -= text[j] == close
        if depth == 0:
            return j + 1
    return len(text)


def holder_checks(text, report):
    """Numbered cases of a switch on a holder, and a holder compared with a number."""
    for m in SWITCH.finditer(text):
        end = closing(text, m.end(), "(", ")")
        held = re.search(r"(?<![\w])(" + HOLDER + r")\s*$", text[m.end():end - 1])
        brace = re.match(r"\s*\{", text[end:])
        if not held or not brace:
            continue
        body_start = end + brace.end()
        body = text[body_start:closing(text, body_start, "{", "}")]
        for case in CASE_NUMBER.finditer(body):
            report(body_start + case.start(), f"\"{case.group(0)}\" on {held.group(1)}: name the code from "
                   f"{HOLDERS[held.group(1)]}")
    for m in COMPARED.finditer(text):
        name = m.group(1) or m.group(2)
        report(m.start(), f"\"{' '.join(m.group(0).split())}\": name the code from {HOLDERS[name]}")


found = []
for folder, _, names in os.walk(root):
    for name in sorted(names):
        if not name.endswith((".cpp", ".h")):
            continue
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        text = blank_comments_and_strings(raw)
        allowed = {n for n, line in enumerate(raw.split("\n"), 1) if "not a code" in line}
        for m in CALL.finditer(text):
            argument = first_argument(text, m.end())
            line = text.count("\n", 0, m.start()) + 1
            if bare(argument) and line not in allowed:
                found.append(f"{rel}:{line}: {m.group(1)}({' '.join(argument.split())}, ...): "
                             f"name the code from {CALLS[m.group(1)]}")
        for m in OBJECT_CALL.finditer(text):
            enum = OBJECT_CALLS.get((m.group(1), m.group(2)))
            if not enum:
                continue
            argument = first_argument(text, m.end())
            line = text.count("\n", 0, m.start()) + 1
            if (bare(argument) or offset_number(argument)) and line not in allowed:
                found.append(f"{rel}:{line}: {m.group(1)}.{m.group(2)}({' '.join(argument.split())}, ...): "
                             f"name the code from {enum}")

        def report(offset, what):
            line = text.count("\n", 0, offset) + 1
            if line not in allowed:
                found.append(f"{rel}:{line}: {what}")

        holder_checks(text, report)
        for suffix, rules in FILE_RULES.items():
            if rel != suffix and not rel.endswith("/" + suffix):
                continue
            for number, line_text in enumerate(text.split("\n"), 1):
                if number in allowed:
                    continue
                for pattern, enum in rules:
                    for hit in pattern.finditer(line_text):
                        found.append(f"{rel}:{number}: \"{hit.group(0)}\": name the code from {enum}")

if found:
    print(f"Bare code numbers under {root}:", file=sys.stderr)
    for line in found:
        print("  " + line, file=sys.stderr)
    sys.exit(1)
print(f"every code that crosses a folder is named under {root}")
PYTHON
