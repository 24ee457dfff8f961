#!/usr/bin/env bash
# Installs what is missing, builds both editions, the tests and the benchmarks with ASan and UBSan, and runs the
# whole test suite, then every test program once more with its tests in a shuffled order. `--build-only`
# stops after the build; `--tests-only` runs the suite of the build made before (CI starts its runs that mostly
# wait between the two).
set -euo pipefail
mode="${1:-all}"
case "$mode" in
  all|--build-only|--tests-only) ;;
  *) echo "test.sh: unknown argument $mode (--build-only or --tests-only)" >&2; exit 2 ;;
esac
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$src/build-ci"
# With TOVRELS_PHASES naming a file, each phase's seconds are added to it as "name seconds" (CI's summary).
phase_start=$SECONDS
phase() {
  if [ -n "${TOVRELS_PHASES:-}" ]; then echo "$1 $((SECONDS - phase_start))" >>"$TOVRELS_PHASES"; fi
  phase_start=$SECONDS
}

build_all() {
  bash "$src/tools/setup.sh"
  phase setup
  # A folder configured by an older script (another generator) is configured anew.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    rm -rf "$build"
  fi
  # Ninja, line tables for the sanitizers' reports (-g1: full debug information doubles the size of what is linked),
  # GoogleTest's header precompiled once per test program and the files compiled in batches (one compiler run for
  # several files parses the headers they share once) keep the build short on a small machine; the game's
  # libraries at -O1 (which costs them no build time) make the sanitized runs several times faster.
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DCMAKE_C_FLAGS_DEBUG=-g1 -DTOVRELS_SANITIZE=ON -DTOVRELS_PCH=ON -DTOVRELS_OPTIMIZE_LIBS=ON \
        -DTOVRELS_UNITY=ON >/dev/null
  phase configure
  cmake --build "$build" -j"$(nproc)"
  phase build
}

run_tests() {
  [ -f "$build/CTestTestfile.cmake" ] || { echo "test.sh: nothing is built in $build (run it without --tests-only)" >&2; exit 2; }
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  local status=0
  (cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=$?
  phase tests
  # Each unit-test program once more, all its tests in one process in a shuffled order (the seed is printed;
  # TOVRELS_SHUFFLE_SEED chooses it): a test that depends on what another left fails here.
  bash "$src/tools/test_shuffled.sh" "$build" || status=$?
  phase shuffled
  return "$status"
}

[ "$mode" = --tests-only ] || build_all
[ "$mode" = --build-only ] || run_tests
