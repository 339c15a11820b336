#!/usr/bin/env bash
# Sets up, builds and stages the program tree, then starts the workbench (the main window unless
# a console mode is asked for: bash tools/run.sh -cs).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/build.sh" "$top/build"
stage=$top/build/stage
exec "$stage/bin/kestrane" "$@"
