#!/usr/bin/env bash
# What a year of history costs the program: an empty history against one year of daily use (365
# days x 600 sentences), for this build and, with OLD=<an earlier build's lanyin>, for that one,
# the programs alternating in one run on a private X server and sound server
# (scripts/with-test-env.sh). ROUNDS rounds (default 3); medians.
#
#   exec -> strip on screen: from the start (exec) to the map of the strip (startup_probe)
#   RSS after start: VmRSS SETTLE seconds (default 2) after the strip is on screen (peak: VmHWM)
#   SIGTERM -> exit: from the signal to the end of the process (the history is written at exit)
#
# The one-year history is written by history_year_bench, which also prints the history's own
# figures (take-over, pages, finding, a new sentence); the old program gets it as
# sub_history.json, the new one as the database its first start made of that file.
#   usage: bench/history_year_bench.sh [BUILD_DIR]      (OLD= ROUNDS=3 SETTLE=2)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rounds=${ROUNDS:-3}
settle=${SETTLE:-2}

if [ -z "${LANYIN_BENCH_ENV:-}" ]; then
  export LANYIN_BENCH_ENV=1
  exec scripts/with-test-env.sh "$0" "$@"
fi
probe="$build/bench/startup_probe"
gen="$build/bench/history_year_bench"
for f in "$probe" "$gen" "$build/src/lanyin"; do
  [ -x "$f" ] || { echo "history_year_bench: build first (scripts/build.sh): $f is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/lanyin-history-bench.XXXXXX)
running=""
cleanup() {
  if [ -n "$running" ]; then kill -9 "$running" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$gen" "$work/year"

# Each program as a stripped copy, as a package installs it; named lanyin, since the name picks
# the data folder.
programs=(new)
mkdir -p "$work/new" "$work/old"
strip -o "$work/new/lanyin" "$build/src/lanyin"
if [ -n "${OLD:-}" ]; then
  strip -o "$work/old/lanyin" "$OLD"
  programs=(old new)
fi

# Fresh user folders for one start; the services point at a closed loopback port.
. bench/bench_home.sh

status_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$2/status"; }

# Gone, or a zombie nobody has reaped yet: either way it has exited.
exited() { [ ! -e "/proc/$1/stat" ] || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# measure PROGRAM HISTORY: one start; appends "PROGRAM HISTORY ms rss_kb hwm_kb exit_ms" to results.
measure() {
  local name=$1 history=$2 home out pid ms rss hwm t0 t1
  home=$(fresh_home)
  if [ "$history" = year ]; then
    if [ "$name" = old ]; then
      cp "$work/year/json/sub_history.json" "$home/data/lanyin/"
    else
      cp "$work/year/store/sub_history.sqlite" "$home/data/lanyin/"
    fi
    chmod 600 "$home/data/lanyin"/*
  fi
  out=$(cd "$home" && env -u QT_QPA_PLATFORM -u SSL_CERT_FILE HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
    "$probe" 60 "$work/$name/lanyin" 2>"$work/probe.err" </dev/null) ||
    { cat "$work/probe.err" >&2; echo "history_year_bench: $name did not show a window" >&2; exit 1; }
  pid=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$out")
  ms=$(sed -n 's/.*visible_ms=\([0-9.]*\).*/\1/p' <<<"$out")
  running=$pid
  sleep "$settle"
  rss=$(status_kb VmRSS "$pid"); hwm=$(status_kb VmHWM "$pid")
  # The new program opens its database at its first use (a sentence, the hub), not at start: a
  # start with a year of history is a start with none.
  t0=$(date +%s%N)
  kill -TERM "$pid"
  for _ in $(seq 1 3000); do exited "$pid" && break; sleep 0.005; done
  t1=$(date +%s%N)
  exited "$pid" || { kill -9 "$pid"; echo "history_year_bench: $name did not exit" >&2; }
  running=""
  echo "$name $history $ms $rss $hwm $(((t1 - t0) / 1000000))" >>"$work/results"
  rm -rf "$home"
}

echo
echo "history_year_bench: $rounds rounds, settle ${settle} s; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq 1 "$rounds"); do
  for name in "${programs[@]}"; do
    for history in empty year; do
      measure "$name" "$history"
    done
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v n="$1" -v h="$2" -v c="$3" '$1 == n && $2 == h { print $c }' "$work/results" | median; }

echo
printf '%-28s' ""
for name in "${programs[@]}"; do printf '| %-14s| %-14s' "$name empty" "$name one year"; done
printf '| %s\n' "new: one year / empty (target <= 1.10)"
row() {
  local label=$1 c=$2 scale=$3 unit=$4
  printf '%-28s' "$label"
  for name in "${programs[@]}"; do
    for history in empty year; do
      printf '| %-14s' "$(awk -v v="$(col "$name" "$history" "$c")" -v s="$scale" -v u="$unit" 'BEGIN { printf "%.2f %s", v / s, u }')"
    done
  done
  awk -v e="$(col new empty "$c")" -v y="$(col new year "$c")" 'BEGIN { printf "| %.3f\n", y / e }'
}
row "exec -> strip on screen" 3 1000 s
row "RSS after start" 4 1024 MB
row "peak RSS (VmHWM)" 5 1024 MB
row "SIGTERM -> exit" 6 1000 s
echo
echo "all starts (program history ms rss_kb hwm_kb exit_ms):"
cat "$work/results"
