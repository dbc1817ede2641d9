#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer in its own build
# folder (build-sanitizers/) and runs the whole suite there, inside the same private X server and
# sound server as scripts/test.sh. Any finding fails the run.
#   usage: scripts/test-sanitizers.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-sanitizers.sh
source scripts/sanitizer-options.sh
# The browser-loading test ends its process while the browser's threads are still starting, and
# LeakSanitizer's own thread stopper crashes then (signal 11 in its tracer). That test runs with
# the leak check off; memory errors and undefined behaviour are still checked in it.
scripts/with-test-env.sh ctest --test-dir build-sanitizers --output-on-failure --no-tests=error -E '^web_view_loading_test$' "$@"
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  scripts/with-test-env.sh ctest --test-dir build-sanitizers --output-on-failure --no-tests=error -R '^web_view_loading_test$'
