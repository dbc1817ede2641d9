#!/usr/bin/env bash
# Builds everything and runs every test inside a private X server and sound server.
# usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
scripts/with-test-env.sh ctest --test-dir build --output-on-failure --no-tests=error "$@"
