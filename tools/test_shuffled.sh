#!/usr/bin/env bash
# Runs every unit-test program of a build folder once more, all its tests in one process in an order shuffled
# with one seed (printed, so that a failing order can be run again), the programs side by side: a test that
# passes only after or before another fails here. The sample-tree runs (test_e2e_*) take part as well: they start
# first, since they take longest.
# Usage: tools/test_shuffled.sh <build folder> [seed 1..99999, a random one by default] [programs at once]
set -uo pipefail
build="${1:?usage: test_shuffled.sh <build folder> [seed] [jobs]}"
# RANDOM gives 15 bits: two of them reach every seed of 1..99999.
seed="${2:-${TOVRELS_SHUFFLE_SEED:-$((((RANDOM << 15) | RANDOM) % 99999 + 1))}}"
jobs="${3:-$(nproc)}"
[ -d "$build/tests" ] || { echo "test_shuffled: no test folder in $build" >&2; exit 2; }
tests_dir="$(cd "$build/tests" && pwd)"
workdir="$tests_dir/work"
mkdir -p "$workdir"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$src/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
programs=()
for prog in "$tests_dir"/test_e2e_* "$tests_dir"/test_*; do
  [ -f "$prog" ] && [ -x "$prog" ] || continue
  case " ${programs[*]} " in *" $prog "*) continue ;; esac
  programs+=("$prog")
done
[ "${#programs[@]}" -gt 0 ] || { echo "test_shuffled: no test program in $tests_dir" >&2; exit 2; }
echo "shuffled runs: seed $seed (again: tools/test_shuffled.sh $build $seed), ${#programs[@]} programs, $jobs at once"
# One line per program: its name, exit status and seconds.
run_one() {
  local prog="$1" name start status
  name="$(basename "$prog")"
  start=$SECONDS
  (cd "$workdir" && timeout -k 10 2700 "$prog" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
    >"$logs/$name.log" 2>&1
  status=$?
  echo "$name $status $((SECONDS - start))" >"$logs/$name.status"
}
export -f run_one
export seed workdir logs
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
passed=0
failed=0
for prog in "${programs[@]}"; do
  name="$(basename "$prog")"
  read -r _ status secs <"$logs/$name.status" 2>/dev/null || status=255 secs=0
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "  passed $name ($secs s)"
  else
    failed=$((failed + 1))
    echo "  FAILED $name (exit status $status, $secs s), seed $seed; the end of its output:"
    tail -n 60 "$logs/$name.log" | sed 's/^/    /'
  fi
done
echo "shuffled (seed $seed): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
