#!/usr/bin/env bash
# Runs every fuzz target (tests/fuzz/) for SECONDS each (default 600), built with the sanitizers
# (scripts/build-sanitizers.sh). Each target starts from its seed corpus and its dictionary; what
# it finds new is kept in build-sanitizers/fuzz-corpus/<target>/, crashes in
# build-sanitizers/fuzz-findings/<target>/. Prints the executions of each target; fails when a
# target found a fault.
#   usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
targets=$(sed -n 's/^lanyin_add_fuzzer(\([a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
# shellcheck disable=SC2086
scripts/build-sanitizers.sh $targets
source scripts/sanitizer-options.sh

out=build-sanitizers
status=0
summary=""
for t in $targets; do
  corpus="$out/fuzz-corpus/$t"
  findings="$out/fuzz-findings/$t"
  mkdir -p "$corpus" "$findings"
  dict="$out/fuzz-corpus/$t.dict"
  cat tests/fuzz/dict/json.dict > "$dict"
  [ -f "tests/fuzz/dict/$t.dict" ] && cat "tests/fuzz/dict/$t.dict" >> "$dict"
  log="$out/fuzz-findings/$t.log"
  echo "fuzzing $t for ${seconds}s"
  # New inputs go to the first folder; the seeds in the repository stay as they are.
  if "$out/tests/fuzz/$t" "$corpus" "tests/fuzz/corpus/$t" -dict="$dict" -max_total_time="$seconds" \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    result=ok
  else
    result="FOUND A FAULT (see $log and $findings)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary+=$(printf '%-24s %12s executions  %s' "$t" "${runs:-?}" "$result")$'\n'
done
printf '\n%s' "$summary"
exit "$status"
