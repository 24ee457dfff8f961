#!/usr/bin/env bash
# Runs every benchmark program built in a build folder once, each benchmark for a tiny minimum time, and fails when
# a program fails, aborts or reports a benchmark that stopped with an error.
# Usage: tools/run_benches.sh <build folder> [minimum time in seconds, 0.001 by default]
set -uo pipefail
build="${1:?usage: run_benches.sh <build folder> [min time]}"
min_time="${2:-0.001}"
[ -d "$build/bench" ] || { echo "run_benches: no benchmark folder in $build" >&2; exit 2; }
bench_dir="$(cd "$build/bench" && pwd)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# In a sanitized build the programs run with the sanitizers' checks, leaks aside: a benchmark keeps the game it
# measures until the program ends (the tests check what the game frees).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ran=0
failed=()
for prog in "$bench_dir"/bench_*; do
    [ -f "$prog" ] && [ -x "$prog" ] || continue
    name="$(basename "$prog")"
    ran=$((ran + 1))
    json="$work/$name.json"
    log="$work/$name.log"
    # Each program runs from a scratch folder of its own, so that nothing it writes lands in the build folder.
    mkdir -p "$work/$name.d"
    (cd "$work/$name.d" && timeout -k 10 600 "$prog" --benchmark_min_time="$min_time" \
        --benchmark_out="$json" --benchmark_out_format=json) >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED $name (exit status $status)"
        tail -n 20 "$log"
        failed+=("$name")
    elif grep -q '"error_occurred": true' "$json" 2>/dev/null || grep -q 'ERROR OCCURRED' "$log"; then
        echo "FAILED $name (a benchmark stopped with an error)"
        grep -h 'error_message\|ERROR OCCURRED' "$json" "$log" | head -n 10
        failed+=("$name")
    elif ! grep -q '"benchmarks"' "$json" 2>/dev/null; then
        echo "FAILED $name (no results written)"
        tail -n 20 "$log"
        failed+=("$name")
    else
        echo "ok     $name"
    fi
done
if [ "$ran" -eq 0 ]; then
    echo "run_benches: no benchmark program in $bench_dir" >&2
    exit 2
fi
if [ "${#failed[@]}" -gt 0 ]; then
    echo "run_benches: ${#failed[@]} of $ran benchmark programs failed: ${failed[*]}" >&2
    exit 1
fi
echo "run_benches: all $ran benchmark programs ran"
