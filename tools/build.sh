#!/usr/bin/env bash
# build.sh [BUILD_DIR [extra cmake arguments...]]: installs what is missing (the tests' packages
# too), configures with the tests and benchmarks and builds everything.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
shift || true
bash "$top/tools/setup.sh" --tests
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKM_BUILD_TESTS=ON -DKM_BUILD_BENCH=ON "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
