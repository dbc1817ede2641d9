#!/usr/bin/env bash
# Configures and builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitizers/. Undefined behaviour is fatal (-fno-sanitize-recover). The code also carries
# libFuzzer's coverage instrumentation, so the same build holds the fuzz targets: the suite
# replays their seeds, scripts/fuzz.sh fuzzes them. The benchmark programs are left out: their
# figures mean nothing with the sanitizers on, and they run no checks.
#   usage: scripts/build-sanitizers.sh [TARGET...]   (default: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-sanitizers
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithAsserts \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DLANYIN_FUZZ=ON -DLANYIN_BUILD_BENCH=OFF >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "${LANYIN_JOBS:-2}" "${targets[@]}"
