#!/usr/bin/env bash
# Builds the Debian packages from a finished build, installs the program's package on this
# machine, starts the installed program on the test's X server until its strip shows, and removes
# the package again, checking that every file it installed is gone. Also validates the installed
# menu entry and AppStream metainfo. Needs root (dpkg -i); skipped (status 77) otherwise.
#   usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: needs root for dpkg -i; skipped"
  exit 77
fi
: "${DISPLAY:?package test: needs an X server (run it through scripts/with-test-env.sh)}"

# One package test at a time on a machine: dpkg allows one writer.
exec 9>/tmp/lanyin-package-test.lock
flock 9

app_id=example.lanyin.Lanyin
work=$(mktemp -d /tmp/lanyin-package.XXXXXX)
program_pid=""
installed_by_us=""
cleanup() {
  if [ -n "$program_pid" ]; then kill -9 "$program_pid" 2>/dev/null || true; fi
  if [ -n "$installed_by_us" ]; then dpkg -r lanyin >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
program_deb=$(ls "$work"/packages/lanyin_*.deb)
service_deb=$(ls "$work"/packages/lanyin-service_*.deb)
[ -f "$program_deb" ] && [ -f "$service_deb" ] || fail "expected the packages lanyin and lanyin-service"

echo "== contents and dependencies"
# Listed into files first: grep -q would stop reading early, and pipefail would count that.
dpkg-deb -c "$program_deb" | awk '{ print $6 }' >"$work/program-contents"
dpkg-deb -c "$service_deb" | awk '{ print $6 }' >"$work/service-contents"
grep -qx './usr/bin/lanyin' "$work/program-contents" || fail "no /usr/bin/lanyin in $program_deb"
if grep -q 'lanyin-service' "$work/program-contents"; then fail "the service is in the program's package"; fi
grep -qx './usr/libexec/lanyin/lanyin-service' "$work/service-contents" || fail "no /usr/libexec/lanyin/lanyin-service"
if grep -q '/bin/' "$work/service-contents"; then fail "the service package puts something in a bin folder"; fi
depends=$(dpkg-deb -f "$program_deb" Depends)
echo "Depends: $depends"
# From the linked libraries (shlibdeps) and the pieces loaded at run time.
for wanted in libqt5widgets5 libqt5multimedia5 libpulse0 libc6 libqt5multimedia5-plugins gstreamer1.0-plugins-good \
              fonts-wqy-microhei; do
  grep -qE "(^|[ ,|])$wanted( |,|$)" <<<"$depends" || fail "Depends lacks $wanted"
done

echo "== dpkg -i"
installed_by_us=yes
dpkg -i "$program_deb" >"$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log"; fail "dpkg -i failed"; }
dpkg -L lanyin >"$work/files"
for f in /usr/bin/lanyin /usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/$app_id.png /usr/share/icons/hicolor/256x256/apps/$app_id.png \
         /usr/share/icons/hicolor/scalable/apps/$app_id.svg; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
  [ -f "$f" ] || fail "$f was not installed"
done
grep -q '/lanyin/modules/lanyin_webengine.so$' "$work/files" || fail "the web login's browser module is not installed"

echo "== desktop-file-validate, appstreamcli validate --no-net"
desktop-file-validate "/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"

echo "== the installed program starts"
home="$work/home"
mkdir -p "$home/config/lanyin" "$home/data" "$home/run"
chmod 700 "$home/run"
# An installed program reads the user's configuration folder; its services point at a closed
# loopback port, so its start-up requests never leave the machine.
conf="$home/config/lanyin/global_conf.json"
{
  printf '{'
  for s in interpreter log_api image_trans translator dict_api jwt_generate update_info g_conf_login xf_tts_api; do
    printf '"%s_host": "127.0.0.1", "%s_port": "1", ' "$s" "$s"
  done
  printf '"app_name": "zer_azo"}\n'
} >"$conf"
(
  cd "$work"
  exec env -u QT_QPA_PLATFORM -u XAUTHORITY HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" /usr/bin/lanyin >"$work/program.log" 2>&1
) &
program_pid=$!
window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --pid "$program_pid" --name '岚音同传' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log"; fail "the installed program ended"; }
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/program.log"; fail "no strip within 20 s"; }
echo "strip: window $window"
log="$home/data/lanyin/log/vostel-subtitle.log"
grep -qF "全局配置文件: $conf" "$log" || { cat "$log"; fail "the log does not name $conf"; }
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || { cat "$work/program.log"; fail "the program ended with $status"; }
grep -q 'after app.exec(), ret:0' "$log" || fail "no clean exit in the log"

echo "== dpkg -r"
dpkg -r lanyin >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg -r failed"; }
installed_by_us=""
left=0
while IFS= read -r f; do
  # Folders such as /usr/share/icons belong to others as well; every file must go.
  if [ -e "$f" ] && [ ! -d "$f" ]; then echo "left behind: $f" >&2; left=1; fi
  if [ -d "$f" ] && [[ "$f" == */lanyin || "$f" == */lanyin/* ]]; then echo "folder left behind: $f" >&2; left=1; fi
done <"$work/files"
[ "$left" -eq 0 ] || fail "dpkg -r left files behind"
status=$(dpkg-query -W -f='${Status}' lanyin 2>/dev/null || true)
[ -z "$status" ] || [[ "$status" == *not-installed ]] || fail "dpkg still keeps lanyin: $status"
# The description's lines reached the package as written.
# Read whole first: grep -q stops reading at its match, and under pipefail the writer's SIGPIPE
# would fail the check at random.
description=$(dpkg-deb -f "$program_deb" Description)
grep -q '^ Shows live interpretation' <<<"$description" || fail "garbled package description"
echo "package test: passed"
