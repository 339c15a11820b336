#!/usr/bin/env bash
# Sets up what the program needs, builds and stages the program tree alone (no tests, no
# benchmarks), then starts the workbench (the main window unless a console mode is asked for:
# bash tools/run.sh -cs).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build
bash "$top/tools/setup.sh"
# A build folder the test command configured keeps its tests; a new one gets none.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" >/dev/null
else
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKM_BUILD_TESTS=OFF -DKM_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target stage
exec "$build/stage/bin/kestrane" "$@"
