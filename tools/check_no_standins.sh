#!/usr/bin/env bash
# Fails, naming the files, when a source file is still a stand-in: its first comment line says "stand-in", or its
# name holds "standin" or "stand_in". Takes the folder to look in (the sources by default).
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
found=()
while IFS= read -r -d '' f; do
  name="$(basename "$f")"
  shopt -s nocasematch
  if [[ "$name" == *standin* || "$name" == *stand_in* ]]; then
    found+=("$f (name)")
    shopt -u nocasematch
    continue
  fi
  shopt -u nocasematch
  # The first line that is, or starts, a comment ("#" ones only in CMake and shell files).
  case "$name" in
    CMakeLists.txt|*.cmake|*.sh|*.py) pattern='^[[:space:]]*#' ;;
    *) pattern='^[[:space:]]*(//|/\*)' ;;
  esac
  first="$(grep -m1 -E "$pattern" "$f" || true)"
  if printf '%s' "$first" | grep -qi 'stand-in'; then
    found+=("$f (first comment: ${first#"${first%%[![:space:]]*}"})")
  fi
done < <(find "$root" -type f -print0 | sort -z)
if [ ${#found[@]} -gt 0 ]; then
  echo "Stand-ins are left under $root:" >&2
  printf '  %s\n' "${found[@]}" >&2
  exit 1
fi
echo "no stand-in under $root"
