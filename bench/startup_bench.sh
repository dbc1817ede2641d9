#!/usr/bin/env bash
# Start-up time and memory of the installed program side by side with GoldenDict (Debian's
# dictionary program, installed by scripts/install-bench-deps.sh), in one run on a private X
# server and sound server (scripts/with-test-env.sh): ROUNDS rounds (default 5), the two programs
# alternating, each start with fresh user folders; the table gives medians and our ratios.
#
#   time to visible window: from the start (exec) to the map of the first window (startup_probe)
#   RSS, PSS, private (anon): /proc/PID/smaps_rollup, SETTLE seconds (default 3) after the window
#   idle CPU: CPU time and wake-ups of all threads over IDLE seconds (default 10) after that
#   hub's first open: then `lanyin --show-hub` asks the running program for its hub, which it
#     builds at that moment; the time from the request's arrival to the hub's first expose comes
#     from the program's log ("hub wanted", "hub on screen"), and PSS is read again after it
#
# Then one more start of our program for its profile: the largest mappings by PSS and the
# start-up steps from its log, written to BUILD_DIR/startup-profile.txt.
# A bare Qt Widgets window (bench/qt_floor) is measured in every round too: the toolkit's floor.
# BASELINE=<another build's lanyin> adds a row, for before-and-after comparisons; it runs as a
# stripped copy with its configuration beside it.
#   usage: bench/startup_bench.sh [BUILD_DIR]     (ROUNDS=5 SETTLE=3 IDLE=10 BASELINE=)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rounds=${ROUNDS:-5}
settle=${SETTLE:-3}
idle=${IDLE:-10}

if [ -z "${LANYIN_BENCH_ENV:-}" ]; then
  export LANYIN_BENCH_ENV=1
  exec scripts/with-test-env.sh "$0" "$@"
fi
command -v goldendict >/dev/null || { echo "startup_bench: GoldenDict is missing: run scripts/install-bench-deps.sh" >&2; exit 1; }
probe="$build/bench/startup_probe"
floor="$build/bench/qt_floor"
[ -x "$probe" ] && [ -x "$floor" ] || { echo "startup_bench: build first (scripts/build.sh): $probe is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/lanyin-bench.XXXXXX)
running=""
cleanup() {
  if [ -n "$running" ]; then kill -9 "$running" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Our program as a package installs it (stripped, menu files beside it).
cmake --install "$build" --prefix "$work/prefix" --component program --strip >/dev/null
lanyin="$work/prefix/bin/lanyin"
baseline=""

# Fresh user folders for one start. Our program's services point at a closed loopback port, so
# nothing leaves the machine (GoldenDict makes no requests at start).
. bench/bench_home.sh

if [ -n "${BASELINE:-}" ]; then
  mkdir -p "$work/baseline/settings"
  strip -o "$work/baseline/lanyin" "$BASELINE"
  home=$(fresh_home)
  cp "$home/config/lanyin/global_conf.json" "$work/baseline/settings/"
  baseline="$work/baseline/lanyin"
fi

kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$2/smaps_rollup"; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

wakeups() {
  local total=0 t
  for t in /proc/"$1"/task/*/status; do
    total=$((total + $(awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ { s += $2 } END { print s }' "$t")))
  done
  echo "$total"
}

stop() {
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}

# in_home HOME COMMAND...: runs COMMAND in a desktop session's environment with HOME's folders:
# without the certificate bundle this machine's shell names for command-line tools (a desktop
# does not set SSL_CERT_FILE; it would be parsed at every start).
in_home() {
  local home=$1
  shift
  (cd "$home" && env -u QT_QPA_PLATFORM -u SSL_CERT_FILE HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" "$@")
}

# step_ms LOG STEP: the time since exec of the program's start-up step STEP in its log.
step_ms() { sed -n "s/.*start-up \([0-9.]*\) ms: $2\$/\1/p" "$1" | head -n 1; }

# measure NAME PROGRAM: one start; appends "NAME ms rss_kb pss_kb anon_kb ticks wakeups" to results
# and, for our program, "hub_ms pss_kb" of the hub's first open to hub-results.
measure() {
  local name=$1 program=$2 home out pid ms t0 w0
  home=$(fresh_home)
  out=$(in_home "$home" "$probe" 30 "$program" 2>"$work/probe.err" </dev/null) ||
    { cat "$work/probe.err" >&2; echo "startup_bench: $name did not show a window" >&2; exit 1; }
  pid=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$out")
  ms=$(sed -n 's/.*visible_ms=\([0-9.]*\).*/\1/p' <<<"$out")
  running=$pid
  sleep "$settle"
  local rss pss anon
  rss=$(kb Rss "$pid"); pss=$(kb Pss "$pid"); anon=$(kb Anonymous "$pid")
  t0=$(cpu_ticks "$pid"); w0=$(wakeups "$pid")
  sleep "$idle"
  echo "$name $ms $rss $pss $anon $(($(cpu_ticks "$pid") - t0)) $(($(wakeups "$pid") - w0))" >>"$work/results"
  if [ "$name" = lanyin ]; then
    local log="$home/data/lanyin/log/vostel-subtitle.log" wanted shown
    in_home "$home" "$program" --show-hub >/dev/null 2>&1 </dev/null || true
    for _ in $(seq 1 100); do grep -q 'ms: hub on screen$' "$log" && break; sleep 0.1; done
    wanted=$(step_ms "$log" "hub wanted"); shown=$(step_ms "$log" "hub on screen")
    sleep 1
    if [ -n "$wanted" ] && [ -n "$shown" ]; then
      echo "$(awk -v a="$wanted" -v b="$shown" 'BEGIN { printf "%.1f", b - a }') $(kb Pss "$pid")" >>"$work/hub-results"
    else
      echo "startup_bench: the hub did not open on --show-hub" >&2
    fi
  fi
  if [ "$name" = profile ]; then
    # Mappings grouped by file (anonymous ones by their kind), largest PSS first.
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) } /^Pss:/ { pss[name] += $2 }
         /^Anonymous:/ { anon[name] += $2 }
         END { for (n in pss) printf "%8d kB PSS %8d kB anon  %s\n", pss[n], anon[n], n }' "/proc/$pid/smaps" |
      sort -rn | head -n 25 >"$work/profile-maps"
    cp "$home/data/lanyin/log/vostel-subtitle.log" "$work/profile-log" 2>/dev/null || true
  fi
  stop "$pid"
  running=""
  rm -rf "$home"
}

echo "startup_bench: $rounds rounds, settle ${settle} s, idle ${idle} s; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq 1 "$rounds"); do
  measure lanyin "$lanyin"
  measure goldendict goldendict
  if [ -n "$baseline" ]; then measure baseline "$baseline"; fi
  measure floor "$floor"
  # name, ms to the window, RSS, PSS and anon kB, idle CPU ticks and wake-ups of each start
  echo "round $r:"
  tail -n "$([ -n "$baseline" ] && echo 4 || echo 3)" "$work/results" | sed 's/^/  /'
  if [ -f "$work/hub-results" ]; then echo "  hub's first open: $(tail -n 1 "$work/hub-results" | awk '{ printf "%s ms, PSS after it %d kB", $1, $2 }')"; fi

done

median() {  # NAME COLUMN
  awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
row() {  # LABEL NAME
  awk -v label="$1" -v ms="$(median "$2" 2)" -v rss="$(median "$2" 3)" -v pss="$(median "$2" 4)" \
    -v anon="$(median "$2" 5)" -v ticks="$(median "$2" 6)" -v wakeups="$(median "$2" 7)" 'BEGIN {
      printf "| %s | %.2f s | %.0f MB | %.0f MB | %.1f MB | %s ticks, %s wake-ups |\n",
        label, ms / 1000, rss / 1024, pss / 1024, anon / 1024, ticks, wakeups }'
}
ratio() { awk -v a="$(median "$1" "$2")" -v b="$(median goldendict "$2")" 'BEGIN { printf "%.2f", a / b }'; }
mb() { awk -v a="$(median "$1" "$2")" 'BEGIN { printf "%.1f MB", a / 1024 }'; }
hub_median() {  # COLUMN
  [ -f "$work/hub-results" ] || { echo "-"; return; }
  awk -v c="$1" '{ print $c }' "$work/hub-results" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
echo "| | time to visible window | RSS | PSS | private (anon) | idle CPU (${idle} s) |"
echo "|---|---|---|---|---|---|"
row "this program" lanyin
row "GoldenDict (Debian)" goldendict
if [ -n "$baseline" ]; then row "baseline ($BASELINE)" baseline; fi
row "a bare Qt Widgets label (the toolkit's floor)" floor
echo
# Each target beside what this program and the baseline measured in this run.
echo "| target | this program | baseline |"
echo "|---|---|---|"
base_col() { if [ -n "$baseline" ]; then "$@"; else echo "-"; fi; }
echo "| time to visible window <= 0.25 x GoldenDict's | $(ratio lanyin 2) | $(base_col ratio baseline 2) |"
echo "| private memory <= 6 MB | $(mb lanyin 5) | $(base_col mb baseline 5) |"
echo "| PSS <= 0.2 x GoldenDict's | $(ratio lanyin 4) | $(base_col ratio baseline 4) |"
echo "| hub's first open < 150 ms | $(hub_median 1) ms | built at start |"
echo "(the toolkit's floor alone: time $(ratio floor 2), PSS $(ratio floor 4) x GoldenDict's, private $(mb floor 5))"
echo
echo "PSS after the hub's first open: $(awk -v k="$(hub_median 2)" 'BEGIN { printf "%.1f MB", k / 1024 }')"

measure profile "$lanyin"
{
  echo "largest mappings of our program by PSS, ${settle} s after its window showed:"
  cat "$work/profile-maps"
  echo
  echo "start-up steps (time since exec):"
  grep -o 'start-up .*' "$work/profile-log" || true
} | tee "$build/startup-profile.txt"
