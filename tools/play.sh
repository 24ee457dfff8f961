#!/usr/bin/env bash
# Installs what is missing, builds the English edition and starts it: in the current directory when it holds a
# resource tree ("wrlds.dat"), else in the sample tree, written once into the build folder.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$src/tools/setup.sh"
build="$src/build-play"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOVRELS_TESTS=OFF -DTOVRELS_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tovrels make_sample_tree
if [ ! -f wrlds.dat ]; then
  tree="$build/sample-tree"
  # Written again when the writer is newer than the tree (a tree of an older build may lack what the game reads).
  if [ ! -f "$tree/wrlds.dat" ] || [ "$build/tools/make_sample_tree" -nt "$tree/wrlds.dat" ]; then
    echo "No wrlds.dat here: writing the sample resource tree into $tree"
    rm -rf "$tree.tmp" "$tree.old"
    [ -d "$tree" ] && mv "$tree" "$tree.old"
    "$build/tools/make_sample_tree" "$tree.tmp"
    mv "$tree.tmp" "$tree"
    rm -rf "$tree.old"
  fi
  echo "Your vehicle stands at the gate of your first town: the arrow keys drive it, F11 takes a screenshot."
  cd "$tree"
fi
exec "$build/src/tovrels" "$@"
