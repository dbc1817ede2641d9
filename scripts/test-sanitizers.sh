#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer in its own build
# folder (build-sanitizers/) and runs the whole suite there, inside the same private X server and
# sound server as scripts/test.sh. Any finding fails the run.
#   usage: scripts/test-sanitizers.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-sanitizers.sh
source scripts/sanitizer-options.sh
scripts/with-test-env.sh ctest --test-dir build-sanitizers --output-on-failure --no-tests=error "$@"
