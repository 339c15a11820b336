#!/usr/bin/env bash
# run_staged_self_tests.sh STAGE_DIR SWITCH...
# Runs the staged program's own self-tests in the console mode and ends with the program's exit
# status. The program runs from a temporary program tree whose data folders are the staged ones,
# except TestsRubbish, where the self-tests write their scratch files: the tree's own, so that
# nothing is written into the source tree. A run that did not close every suite it was asked for
# fails too, and on failure the run's log is shown.
set -euo pipefail
stage=$1
shift
tree=$(mktemp -d "${TMPDIR:-/tmp}/km-selftest-XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/bin" "$tree/Report" "$tree/Work" "$tree/data/TestsRubbish" "$tree/config"
cp "$stage/bin/kestrane" "$tree/bin/"
for entry in "$stage"/data/*; do
  name=$(basename "$entry")
  [ "$name" = TestsRubbish ] || ln -s "$(readlink -f "$entry")" "$tree/data/$name"
done
export XDG_CONFIG_HOME=$tree/config

set +e
"$tree/bin/kestrane" -console "$@" </dev/null >"$tree/out.txt" 2>&1
status=$?
set -e
cat "$tree/out.txt"
echo
for suite in correctness performance demo temporary; do
  if ! grep -q "====>   [0-9]* failures  ($suite)" "$tree/out.txt"; then
    echo "The run did not close the suite \"$suite\"."
    [ "$status" -ne 0 ] || status=1
  fi
done
if [ "$status" -ne 0 ]; then
  echo "---- Report/_log.txt ----"
  cat "$tree/Report/_log.txt" || true
fi
echo "kestrane -console $*: exit status $status"
exit "$status"
