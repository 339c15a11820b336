#!/usr/bin/env bash
# stage.sh STAGE_DIR SOURCE_DIR [EXECUTABLE]
set -euo pipefail
stage=$1 src=$2 exe=${3:-}
mkdir -p "$stage/bin" "$stage/Report" "$stage/Work" "$stage/CP2K" "$stage/Firefly" "$stage/nwchem/bin"
for d in data doc; do
  [ -L "$stage/$d" ] || [ -e "$stage/$d" ] || ln -s "$src/$d" "$stage/$d"
done
if [ -n "$exe" ] && [ -f "$exe" ]; then cp -f "$exe" "$stage/bin/"; fi
link_program() {  # link_program LINK CANDIDATE...
  local link=$1; shift
  for c in "$@"; do
    local p; p=$(command -v "$c" 2>/dev/null || true)
    if [ -n "$p" ]; then ln -sfn "$p" "$link"; return; fi
  done
}
link_program "$stage/CP2K/cp2k" cp2k cp2k.psmp cp2k.ssmp cp2k.popt cp2k.sopt
link_program "$stage/nwchem/bin/nwchem" nwchem
