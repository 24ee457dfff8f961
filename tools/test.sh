#!/usr/bin/env bash
# Installs what is missing, builds both editions, the tests and the benchmarks with ASan and UBSan,
# and runs the whole test suite.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# With TOVRELS_PHASES naming a file, each phase's seconds are added to it as "name seconds" (CI's summary).
phase_start=$SECONDS
phase() {
  if [ -n "${TOVRELS_PHASES:-}" ]; then echo "$1 $((SECONDS - phase_start))" >>"$TOVRELS_PHASES"; fi
  phase_start=$SECONDS
}
bash "$src/tools/setup.sh"
phase setup
build="$src/build-ci"
# A folder configured by an older script (another generator) is configured anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# Ninja, line tables for the sanitizers' reports (-g1: full debug information doubles the size of what is linked)
# and GoogleTest's header precompiled once per test program keep the build short on a small machine; the game's
# libraries at -O1 (which costs them no build time) make the sanitized runs several times faster.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
      -DTOVRELS_SANITIZE=ON -DTOVRELS_PCH=ON -DTOVRELS_OPTIMIZE_LIBS=ON >/dev/null
phase configure
cmake --build "$build" -j"$(nproc)"
phase build
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" --timeout 600 || status=$?
phase tests
exit "$status"
