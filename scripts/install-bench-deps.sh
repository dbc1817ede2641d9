#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/install-deps.sh: GoldenDict, the Debian
# dictionary program that bench/startup_bench.sh starts side by side with ours. Not needed to
# build, run or test the program. Idempotent and non-interactive; run as root (or through sudo).
set -euo pipefail

PACKAGES=(goldendict)

"$(dirname "$0")/apt-install-missing.sh" "${PACKAGES[@]}"
