#!/usr/bin/env bash
# Runs a command inside the desktop the tests need: a virtual X server and a PulseAudio daemon
# whose default sink is a null sink (its monitor is the loopback source). Both are private to
# this run and stopped afterwards.   usage: scripts/with-test-env.sh COMMAND [ARGS...]
set -euo pipefail

work=$(mktemp -d /tmp/lanyin-env.XXXXXX)
cleanup() {
  if [ -n "${PULSE_PID:-}" ]; then kill "$PULSE_PID" 2>/dev/null || true; fi
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Virtual X server on the first free display.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":${display}" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":${display}"
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.05
done

# Sound server with a null sink as the default output and its monitor as the default input.
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit --use-pid-file=yes \
  --log-target="file:$work/pulse.log" \
  --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=vsink rate=48000 channels=2" \
  --load=module-default-device-restore >/dev/null 2>&1 || { cat "$work/pulse.log" >&2; exit 1; }
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.05
done
PULSE_PID=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || true)
pactl set-default-sink vsink
pactl set-default-source vsink.monitor

# Chromium inside QtWebEngine refuses to run as root without this.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"

"$@"
