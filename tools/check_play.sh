#!/usr/bin/env bash
# Runs the README's play command, `bash tools/play.sh`, headless (SDL's dummy video and audio drivers) and checks
# that the game reaches its main menu: once the game has started (after its build and the sample tree), it must
# read the main menu's script and still be running when the time limit (seconds, 20 by default) ends it, with an
# empty "logfile.txt". Any earlier exit of the game, or of the build, fails. A build folder given second is passed
# to the command as "--build" (its programs play; the build of tools/play.sh's own folder is skipped).
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
limit="${1:-20}"
build_args=()
tree="$src/build-play/sample-tree"
if [ -n "${2:-}" ]; then
  build_args=(--build "$(realpath -m "$2")")
  tree="$(realpath -m "$2")/sample-tree"
  # A sanitized build's programs start under stdbuf's preloaded library (the line buffering below): the address
  # sanitizer's own check of the library order would stop them.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
rm -f "$tree/logfile.txt"

# The whole command (build included) is bounded too, so that a hung build cannot stall the run; its output is
# line-buffered, so that the game's lines show as they are printed.
cd "$src"
# With the start-up trace on, the game announces the scripts it reads (the main menu's among them).
TOVRELS_TRACE=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 10 3600 stdbuf -oL bash tools/play.sh ${build_args[@]+"${build_args[@]}"} </dev/null >"$out" 2>&1 &
runner=$!
fail() {
  echo "play check: $1" >&2
  echo "--- what the command printed (last 40 lines):" >&2
  tail -n 40 "$out" >&2
  kill -TERM "$runner" 2>/dev/null || true
  exit 1
}

# The game's first line is its banner ("... (SDL Version)"): the build and the tree are done.
while ! grep -q "(SDL Version)" "$out"; do
  kill -0 "$runner" 2>/dev/null || fail "the command ended before the game started"
  sleep 1
done
started=$SECONDS
# play.sh ends in exec, so the game is the bounded command's only child.
game="$(pgrep -P "$runner" -n || true)"
[ -n "$game" ] || fail "the game ended at once (its process was not found)"
while [ $((SECONDS - started)) -lt "$limit" ]; do
  kill -0 "$game" 2>/dev/null || fail "the game ended after $((SECONDS - started)) s, before the time limit"
  sleep 1
done
kill -0 "$game" 2>/dev/null || fail "the game ended before the time limit"
# The main menu's script is read (and announced) when the menu starts.
grep -q "ScriptFile::load_bscript" "$out" || fail "the main menu's script was not read within $limit s"
[ -f "$tree/logfile.txt" ] || fail "no logfile.txt in $tree"
[ ! -s "$tree/logfile.txt" ] || { cat "$tree/logfile.txt" >&2; fail "logfile.txt is not empty"; }

# The limit ends the game: it counts as success.
kill -TERM "$game" 2>/dev/null || true
for _ in $(seq 10); do
  kill -0 "$game" 2>/dev/null || break
  sleep 1
done
kill -KILL "$game" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
echo "play check: the game reached its main menu and ran $limit s with an empty logfile.txt; stopped at the limit"
