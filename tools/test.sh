#!/usr/bin/env bash
# Sets up, builds (Release) and runs every test; GUI tests need a display, so all run under Xvfb.
# test.sh [BUILD_DIR [ctest arguments...]]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
shift || true
bash "$top/tools/build.sh" "$build"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
