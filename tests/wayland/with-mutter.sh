#!/usr/bin/env bash
# Runs a command inside GNOME's compositor, headless, with XWayland and a seat that has a
# keyboard and a pointer (mutter_seat.py), on a private session bus and runtime folder.
# The command sees WAYLAND_DISPLAY, DISPLAY and XAUTHORITY of that desktop, XDG_SESSION_TYPE=wayland,
# and MUTTER_SEAT_IN / MUTTER_SEAT_OUT: a pipe to send mutter_seat.py commands and its answers.
# Exits 77 (a skipped test) when the compositor cannot start here.
#   usage: with-mutter.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*" >&2; exit 77; }
command -v mutter >/dev/null || skip "mutter is not installed"
command -v Xwayland >/dev/null || skip "Xwayland is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
# XWayland wants the X socket folder writable by everyone (sticky), as a desktop has it.
if [ -d /tmp/.X11-unix ] && [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
  [ -w /tmp/.X11-unix ] && [ "$(id -u)" -eq 0 ] && chmod 1777 /tmp/.X11-unix \
    || skip "/tmp/.X11-unix is not world-writable (mode $(stat -c %a /tmp/.X11-unix)); XWayland cannot start"
fi

if [ "${1:-}" != --inside ]; then
  exec dbus-run-session -- "$0" --inside "$@"
fi
shift

work=$(mktemp -d /tmp/lanyin-mutter.XXXXXX)
chmod 700 "$work"
mutter_pid="" seat_pid=""
cleanup() {
  [ -n "$seat_pid" ] && kill "$seat_pid" 2>/dev/null || true
  [ -n "$mutter_pid" ] && kill "$mutter_pid" 2>/dev/null || true
  [ -n "$mutter_pid" ] && wait "$mutter_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work"
display_name="wl-lanyin-$$"
mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display "$display_name" >"$work/mutter.log" 2>&1 &
mutter_pid=$!
x_display=""
for _ in $(seq 1 200); do
  x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)
  [ -n "$x_display" ] && [ -S "$work/$display_name" ] && break
  kill -0 "$mutter_pid" 2>/dev/null || { cat "$work/mutter.log" >&2; skip "mutter did not start"; }
  sleep 0.05
done
[ -n "$x_display" ] || { cat "$work/mutter.log" >&2; skip "mutter started no XWayland"; }
auth=""
for _ in $(seq 1 100); do
  auth=$(ls -t "$work"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1 || true)
  [ -n "$auth" ] && break
  sleep 0.05
done
[ -n "$auth" ] || skip "no XWayland cookie from mutter"

mkfifo "$work/seat-in" "$work/seat-out"
/usr/bin/python3 "$here/mutter_seat.py" <"$work/seat-in" >"$work/seat-out" 2>"$work/seat.log" &
seat_pid=$!
exec 7>"$work/seat-in"   # keeps the seat's input open for the command
exec 8<"$work/seat-out"
read -r -t 10 ready <&8 || { cat "$work/seat.log" >&2; skip "no remote-desktop seat from mutter"; }
[ "$ready" = ready ] || skip "no remote-desktop seat from mutter: $ready"

export WAYLAND_DISPLAY="$display_name" DISPLAY="$x_display" XAUTHORITY="$auth" XDG_SESSION_TYPE=wayland
export MUTTER_SEAT_IN="$work/seat-in" MUTTER_SEAT_OUT="$work/seat-out"
unset QT_QPA_PLATFORM
status=0
"$@" || status=$?
exit "$status"
