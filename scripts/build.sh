#!/usr/bin/env bash
# Configures and builds everything (program, local service, tests, benchmarks) into build/.
# usage: scripts/build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Relative paths in the cache keys, so a clone in another folder reuses earlier compilations.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithAsserts >/dev/null
# Beast-heavy files need about 1.2 GB each; two at a time fits every machine we build on.
cmake --build "$dir" -j "${LANYIN_JOBS:-2}"
