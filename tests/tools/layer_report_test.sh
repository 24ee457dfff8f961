#!/usr/bin/env bash
# The layers' figures against their recorded values: the tree as it is passes; a planted upward include, a planted
# use of the network receive buffer outside the network client and a planted include cycle across folders each
# make the ratchet fail, naming the figure that grew. Takes the source tree and the build folder.
set -euo pipefail
top="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
build="${2:-$top/build-ci}"
report="$top/tools/layer_report.py"
counts="$top/tools/layer_counts.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

if ! python3 "$report" --src "$top/src" --build "$build" --quiet --check "$counts" >"$work/out" 2>&1; then
  echo "FAIL: the tree as it is grows a figure:"; cat "$work/out"; failures=$((failures + 1))
fi

# The include figures alone (no build folder) over a copy of the sources with something planted.
grep -v '^upward_bodies ' "$counts" >"$work/counts"
cp -r "$top/src" "$work/src"
# planted lines ("file>line", ";" between them) | the figure the report must name; the cycle joins the vehicles'
# cycle and the interface's with the dynamics, so that it is the largest one
cases=(
  "dynamics/motion_scale.cpp>#include \"game/view/game_view.h\"|upward_includes"
  "world/barrier.cpp>int plantedA() { return net_receive_buffer.current_event(); }|receive_buffer_uses"
  "dynamics/motion_scale.h>#include \"units/tovrel_unit.h\";units/tovrel_unit.h>#include \"dynamics/motion_scale.h\";\
dynamics/motion_scale.h>#include \"interface/aci_dispatcher.h\";interface/aci_dispatcher.h>#include \"dynamics/motion_scale.h\"|largest_cycle_folders"
)
for c in "${cases[@]}"; do
  IFS='|' read -r plants expected <<<"$c"
  rm -rf "$work/case" && cp -r "$work/src" "$work/case"
  IFS=';' read -ra lines <<<"$plants"
  for plant in "${lines[@]}"; do
    printf '%s\n' "${plant#*>}" >>"$work/case/${plant%%>*}"
  done
  if python3 "$report" --src "$work/case" --quiet --check "$work/counts" >"$work/out" 2>&1; then
    echo "FAIL: the lines planted ($plants) pass the ratchet"; failures=$((failures + 1))
  elif ! grep -q "RATCHET: $expected grew" "$work/out"; then
    echo "FAIL: the report of the lines planted ($plants) does not name $expected:"; cat "$work/out"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the layers' figures stay at or below their recorded values and ${#cases[@]} planted lines make them grow"
