#!/usr/bin/env bash
# Installs those of the given Debian packages that are not installed yet (non-interactive, no
# recommended extras). Used by install-deps.sh and install-bench-deps.sh; run as root or via sudo.
#   usage: scripts/apt-install-missing.sh PACKAGE...
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
