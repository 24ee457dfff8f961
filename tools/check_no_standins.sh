#!/usr/bin/env bash
# Fails, naming the files, when a source file is still a stand-in: its first comment line says "stand-in", or its
# name holds "standin" or "stand_in". Takes the folder to look in (the sources by default).
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
# Names by one find, first comments by one pass of awk over every other file (a process per file made this step
# take a minute on a small machine).
named="$(find "$root" -type f \( -iname '*standin*' -o -iname '*stand_in*' \) | sort)"
commented="$(find "$root" -type f ! -iname '*standin*' ! -iname '*stand_in*' -print0 | sort -z | xargs -0 -r awk '
  FNR == 1 {
    name = FILENAME; sub(/.*\//, "", name)
    hash = (name == "CMakeLists.txt" || name ~ /\.(cmake|sh|py)$/)
  }
  # The first line that is, or starts, a comment ("#" ones only in CMake and shell files).
  (hash && /^[[:space:]]*#/) || (!hash && /^[[:space:]]*(\/\/|\/\*)/) {
    if (tolower($0) ~ /stand-in/) { line = $0; sub(/^[[:space:]]+/, "", line); print FILENAME " (first comment: " line ")" }
    nextfile
  }')"
found="$( (sed 's/$/ (name)/' <<<"$named"; printf '%s\n' "$commented") | grep -v '^ (name)$' | grep -v '^$' | sort || true)"
if [ -n "$found" ]; then
  echo "Stand-ins are left under $root:" >&2
  sed 's/^/  /' <<<"$found" >&2
  exit 1
fi
echo "no stand-in under $root"
