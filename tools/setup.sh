#!/usr/bin/env bash
# setup.sh [--tests]: installs every Debian package listed in tools/packages.txt (what the program
# needs to be built and run) that is not installed yet; with --tests also those of
# tools/test-packages.txt. Quiet when everything is present; runs apt-get update once before installing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lists=("$here/packages.txt")
[ "${1:-}" = "--tests" ] && lists+=("$here/test-packages.txt")
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$')

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=sudo; else
    echo "setup: missing packages (${missing[*]}) and not root; install them as root." >&2; exit 1
  fi
else
  sudo=
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Wait for another package install to finish rather than failing on the lock.
apt_opts=(-o DPkg::Lock::Timeout=600 -q)
$sudo apt-get "${apt_opts[@]}" update
$sudo apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing[@]}"
