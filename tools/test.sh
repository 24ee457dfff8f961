#!/usr/bin/env bash
# Installs what is missing, builds both editions, the tests and the benchmarks with ASan and UBSan,
# and runs the whole test suite.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$src/tools/setup.sh"
build="$src/build-ci"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOVRELS_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
