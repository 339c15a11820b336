#!/usr/bin/env bash
# Sets up, builds and stages the program tree, then starts the workbench.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/build.sh" "$top/build"
stage=$top/build/stage
if [ -x "$stage/bin/kestrane" ]; then
  exec "$stage/bin/kestrane" "$@"
fi
echo "Built and staged the program tree in $stage; the workbench program itself is not built yet."
