#!/usr/bin/env bash
# Installs what is missing, builds the English edition and starts it in the current directory's resource tree.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$src/tools/setup.sh"
cmake -S "$src" -B "$src/build-play" -DCMAKE_BUILD_TYPE=Release -DTOVRELS_TESTS=OFF -DTOVRELS_BENCH=OFF >/dev/null
cmake --build "$src/build-play" -j"$(nproc)" --target tovrels tovrels_ru
exec "$src/build-play/src/tovrels" "$@"
