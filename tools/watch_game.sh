#!/usr/bin/env bash
# Plays the end-to-end run of the whole game (tests/e2e/full_game_test.cpp) at the game's own pace in a window on
# the display, for a person to watch: the title screen, a new game, the drive, the shot at a rival, Lampasso's
# shop and talk, the in-game menu's save, then a second start that ends on the exit picture. It builds the test
# program once (Release, in build-watch) and ends by itself when the run ends.
#
#   bash tools/watch_game.sh [--ru] [--pace N] [--limit SECONDS] [--build DIR]
#
# --ru plays the Russian edition; --pace N plays N times faster than the game's own pace (1 to 16; every wait of the
# game still waits, N times shorter, and the game is the same); --limit ends the run after that many seconds (a run
# ended so counts as watched, status 0); --build names another build folder (one configured already is built as it
# is). The exit status is the run's own otherwise.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
edition=en
limit=0
pace=1
build="$src/build-watch"
while [ $# -gt 0 ]; do
  case "$1" in
    --ru) edition=ru ;;
    --pace) pace="${2:?--pace needs a whole number from 1 to 16}"; shift
            case "$pace" in [1-9]|1[0-6]) ;; *) echo "watch_game.sh: --pace takes 1 to 16, not $pace" >&2; exit 2 ;; esac ;;
    --limit) limit="${2:?--limit needs a number of seconds}"; shift ;;
    --build) build="${2:?--build needs a folder}"; shift ;;
    -h|--help) sed -n '2,12p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "watch_game.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "watch_game.sh: no display (DISPLAY is not set); run it on a desktop, or under xvfb-run" >&2
  exit 2
fi
bash "$src/tools/setup.sh"
# A folder configured before (build-ci of tools/test.sh, say) is built as it is configured.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOVRELS_TESTS=ON -DTOVRELS_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "test_e2e_$edition"
program="$(find "$build/tests" -maxdepth 2 -type f -name "test_e2e_$edition" | head -n 1)"
[ -n "$program" ] || { echo "watch_game.sh: test_e2e_$edition was not built" >&2; exit 1; }
program="$(realpath "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "Watching the whole game ($edition edition): the window opens on $DISPLAY; the run ends by itself."
export TOVRELS_WATCH=1 TOVRELS_WATCH_PACE="$pace"
run=("$program" --gtest_filter='FullGame.*' --gtest_color=no)
status=0
if [ "$limit" -gt 0 ]; then
  timeout --kill-after=10 "$limit" "${run[@]}" || status=$?
  if [ "$status" -eq 124 ]; then
    echo "watch_game.sh: the time limit of $limit seconds ended the run"
    status=0
  fi
else
  "${run[@]}" || status=$?
fi
exit "$status"
