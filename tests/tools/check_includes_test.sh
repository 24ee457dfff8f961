#!/usr/bin/env bash
# The check of the includes' paths over a copy of the sources and tests: the tree as it is passes; each planted
# include that gets round the include roots fails it, naming the file and line; one in a comment does not.
set -euo pipefail
top="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
check="$top/tools/check_includes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$top/src" "$work/src"
cp -r "$top/tests" "$work/tests"
failures=0

if ! bash "$check" "$work/src" "$work/tests" >"$work/out" 2>&1; then
  echo "FAIL: the tree as it is does not pass:"; cat "$work/out"; failures=$((failures + 1))
fi

# file | planted line | what the report must name
cases=(
  'src/terrain/vmap.cpp|#include "../interface/aci_events.h"|src/terrain/vmap.cpp:'
  'src/core/edition.h|  #  include "../units/tovrel_unit.h"|#include "../units/tovrel_unit.h"'
  'src/network/net_clock.cpp|#include "network/../game/net/net_routing.h"|network/../game/net/net_routing.h'
  'src/media/aci_font.cpp|#include </work/src/menus/hfont.h>|#include </work/src/menus/hfont.h>'
  'tests/terrain/c3d_model_test.cpp|#include "../../src/interface/aci_events.h"|tests/terrain/c3d_model_test.cpp:'
  'src/dynamics/vehicle_blast.cpp|#include "../world/debris.h"|src/dynamics/vehicle_blast.cpp:'
  'src/dynamics/dynamics_links.h|#include "dynamics/../units/unit_items.h"|dynamics/../units/unit_items.h'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file planted expected <<<"$c"
  cp "$work/$file" "$work/saved"
  printf '%s\n' "$planted" >>"$work/$file"
  if bash "$check" "$work/src" "$work/tests" >"$work/out" 2>&1; then
    echo "FAIL: the include planted in $file passes the check"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" "$work/out"; then
    echo "FAIL: the report of the include planted in $file does not name \"$expected\":"; cat "$work/out"
    failures=$((failures + 1))
  fi
  cp "$work/saved" "$work/$file"
done

# An include written in a comment is no include.
printf '%s\n' '// #include "../interface/aci_events.h" was the old way' '/*' '#include "../x.h"' '*/' \
  >>"$work/src/terrain/vmap.cpp"
if ! bash "$check" "$work/src" "$work/tests" >"$work/out" 2>&1; then
  echo "FAIL: an include in a comment is refused:"; cat "$work/out"; failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the include check passes the tree and refuses ${#cases[@]} planted includes"
