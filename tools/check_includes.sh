#!/usr/bin/env bash
# Fails, naming file and line, where an include names its file with ".." or from "/": such a path gets round the
# layers' include roots (a file of the terrain could include "../interface/aci_events.h"). Takes the folders to look
# in (the sources, the tests, the benchmarks and the tools by default).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "$#" -eq 0 ]; then
  set -- "$top/src" "$top/tests" "$top/bench" "$top/tools"
fi
for dir in "$@"; do
  [ -d "$dir" ] || { echo "no folder $dir" >&2; exit 2; }
done
PYTHONPATH="$top/tools" python3 - "$@" <<'PYTHON'
import os
import re
import sys

from cpp_text import blank_comments_and_strings

INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
found = []
for root in sys.argv[1:]:
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h", ".hpp", ".cc", ".inc")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                raw = f.read()
            blank = blank_comments_and_strings(raw).split("\n")
            for number, line in enumerate(raw.split("\n"), 1):
                m = INCLUDE.match(line)
                # An include inside a comment is blanked before its '#'.
                if not m or not blank[number - 1].lstrip().startswith("#"):
                    continue
                included = m.group(2)
                if ".." in included.split("/") or included.startswith("/"):
                    rel = os.path.relpath(path, os.path.dirname(os.path.abspath(root)))
                    close = '"' if m.group(1) == '"' else ">"
                    found.append(f"{rel}:{number}: #include {m.group(1)}{included}{close}: name the file from its "
                                 "layer's include root (no \"..\", no \"/\" at the start)")
if found:
    print("Includes that get round the include roots:", file=sys.stderr)
    for line in found:
        print("  " + line, file=sys.stderr)
    sys.exit(1)
print(f"no include gets round the include roots under {', '.join(sys.argv[1:])}")
PYTHON
