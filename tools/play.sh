#!/usr/bin/env bash
# Installs what is missing, builds the English edition and starts it: in the current directory when it holds a
# resource tree ("wrlds.dat"), else in the sample tree, written once into the build folder. With "--server" it
# also builds the game server and runs it on the loopback address (port 2197) while the game runs. With
# "--build DIR" it plays the programs of that build folder (one configured already is built as it is, the test
# build of tools/test.sh say) and writes the sample tree there. With "--ru" it builds and starts the Russian edition
# ("tovrels_ru") instead.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
server=0
game=tovrels
args=()
build="$src/build-play"
while [ $# -gt 0 ]; do
  case "$1" in
    --server) server=1 ;;
    --ru) game=tovrels_ru ;;
    --build) build="$(realpath -m "${2:?--build needs a folder}")"; shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
targets=("$game" make_sample_tree)
programs=("$build/src/$game" "$build/tools/make_sample_tree")
[ "$server" = 1 ] && targets+=(tovrels_server) && programs+=("$build/tools/tovrels_server")
# A second start with nothing changed since the last build skips the set-up, the configure and the build: the
# stamp is touched after every build, and any source, test, tool or build file newer than it builds again.
stamp="$build/.play-built"
up_to_date=0
if [ -f "$stamp" ]; then
  up_to_date=1
  for p in "${programs[@]}"; do
    [ -x "$p" ] || up_to_date=0
  done
  newer="$(find "$src/CMakeLists.txt" "$src/cmake" "$src/src" "$src/tests" "$src/tools" "$src/bench" \
           -newer "$stamp" -print -quit 2>/dev/null || true)"
  [ -z "$newer" ] || up_to_date=0
fi
if [ "$up_to_date" = 0 ]; then
  bash "$src/tools/setup.sh"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOVRELS_TESTS=OFF -DTOVRELS_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
  touch "$stamp"
fi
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
  echo "The game starts at the main menu: Return on \"New game\" starts it (F10 or \"Quit\" ends it)."
  echo "The game opens in your first town: \"Trade\" shows the shop (\"Weapons\", \"Buy\", a click on the hold pays,"
  echo "\"Sell\" gives back what you hold, \"Goods\" and \"Vehicles\" list the cargo and the vehicles, \"List\" opens"
  echo "the list, \"Swap\", \"Deal\" and \"Cancel\" exchange your vehicle, \"Back\" ends the trade); \"Talk\""
  echo "(or Space) shows the keeper's subjects, \"Ask\" (or A) asks about the one shown; \"Exit\" (or End) leaves the town."
  echo "Your vehicle then stands at the gate of the town: the arrow keys drive it, F11 takes a screenshot."
  cd "$tree"
fi
if [ "$server" = 1 ]; then
  # The server runs beside the game and stops with it; its lines go to "server.log" in the tree.
  "$build/tools/tovrels_server" --port 2197 --announce 127.0.0.1 --name "Tovrels sample" >server.log 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true' EXIT INT TERM
  for _ in $(seq 50); do
    grep -q "listening on" server.log 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat server.log; echo "The game server did not start." >&2; exit 1; }
    sleep 0.1
  done
  echo "Game server: 127.0.0.1:2197 (its log: $(pwd)/server.log)"
  "$build/src/$game" ${args[@]+"${args[@]}"}
  exit $?
fi
exec "$build/src/$game" ${args[@]+"${args[@]}"}
