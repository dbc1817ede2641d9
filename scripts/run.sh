#!/usr/bin/env bash
# Builds the program and runs it against the local service (service/, on loopback, with the demo
# scenario), so that interpretation works without the maker's cloud services. The service is
# stopped when the program exits.   usage: scripts/run.sh [BUILD_DIR]
#
# It writes <BUILD_DIR>/src/settings/global_conf.json, which points every endpoint of the program
# at the service and trusts the certificate authority the service generated at its start.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir="${1:-build}"

scripts/build.sh "$dir"

program="$root/$dir/src/lanyin"
service="$root/$dir/service/lanyin-service"
state=$(mktemp -d /tmp/lanyin-run.XXXXXX)
# The service signs its user tokens with this key; it is kept, so a login stays valid from one
# run to the next. It is the local service's own key, nothing of a real deployment.
keep="$root/$dir/local-service"
mkdir -p "$keep"
[ -s "$keep/token-key" ] || (umask 077; openssl rand -hex 32 >"$keep/token-key")
# The text-to-speech credentials the program signs its requests with and the service checks:
# made up here, like the token key, and handed to both.
# The same for the image translation's subscription key.
for name in tts-apikey tts-apisecret image-key; do
  [ -s "$keep/$name" ] || (umask 077; openssl rand -hex 16 >"$keep/$name")
done
[ -s "$keep/tts-appid" ] || openssl rand -hex 4 >"$keep/tts-appid"
tts_apikey=$(cat "$keep/tts-apikey"); tts_apisecret=$(cat "$keep/tts-apisecret"); tts_appid=$(cat "$keep/tts-appid")
image_key=$(cat "$keep/image-key")
# The demo scenario with those credentials (its first line is the opening brace).
scenario="$state/scenario.json"
{
  echo "{ \"credentials\": { \"jwt_secret\": \"$(cat "$keep/token-key")\","
  echo "  \"xf_tts_apikey\": \"$tts_apikey\", \"xf_tts_apisecret\": \"$tts_apisecret\", \"xf_tts_appid\": \"$tts_appid\","
  echo "  \"image_trans_subscription_key\": \"$image_key\" },"
  tail -n +2 "$root/service/scenarios/demo.json"
} >"$scenario"

service_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$state"
}
trap cleanup EXIT INT TERM

# The service picks free ports and prints them, with the CA file, as one JSON line.
"$service" --scenario "$scenario" --ca-out "$state/ca.pem" --record "$state/requests.jsonl" >"$state/ports.json" &
service_pid=$!
for _ in $(seq 1 100); do
  [ -s "$state/ports.json" ] && break
  kill -0 "$service_pid" 2>/dev/null || { echo "run.sh: the local service did not start" >&2; exit 1; }
  sleep 0.05
done
ports=$(head -n 1 "$state/ports.json")
json_number() { sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p" <<<"$ports"; }
tls_port=$(json_number tls_port)
plain_port=$(json_number plain_port)
[ -n "$tls_port" ] && [ -n "$plain_port" ] || { echo "run.sh: unexpected answer from the service: $ports" >&2; exit 1; }
host=localhost

mkdir -p "$root/$dir/src/settings"
# It holds the text-to-speech secret and the image key: readable by this user only.
: >"$root/$dir/src/settings/global_conf.json"; chmod 600 "$root/$dir/src/settings/global_conf.json"
cat >"$root/$dir/src/settings/global_conf.json" <<EOF
{
  "ca_file": "$state/ca.pem",
  "interpreter_host": "$host", "interpreter_port": "$tls_port",
  "g_conf_login_host": "$host", "g_conf_login_port": "$tls_port",
  "jwt_generate_host": "$host", "jwt_generate_port": "$tls_port",
  "update_info_host": "$host", "update_info_port": "$tls_port",
  "translator_host": "$host", "translator_port": "$tls_port",
  "dict_api_host": "$host", "dict_api_port": "$tls_port",
  "image_trans_host": "$host", "image_trans_port": "$tls_port", "image_trans_subscription_key": "$image_key",
  "xf_tts_api_host": "$host", "xf_tts_api_port": "$tls_port",
  "xf_tts_apikey": "$tts_apikey", "xf_tts_apisecret": "$tts_apisecret", "xf_tts_appid": "$tts_appid",
  "log_api_host": "$host", "log_api_port": "$plain_port",
  "redirect_uri": "https://$host:$tls_port/web/login_redirect",
  "weixin_login_api_template": "https://127.0.0.1:$tls_port/stand-in/weixin/connect/qrconnect?appid=wx0123456789abcdef&redirect_uri=#{redirect_uri}&response_type=code&scope=snsapi_login&state=LOGIN#wechat_redirect",
  "weibo_login_api_template": "https://127.0.0.1:$tls_port/stand-in/weibo/oauth2/authorize?client_id=1234567890&response_type=code&redirect_uri=#{redirect_uri}",
  "qq_login_api_template": "https://127.0.0.1:$tls_port/stand-in/qq/oauth2.0/authorize?response_type=code&client_id=123456789&scope=get_user_info&state=LOGIN&redirect_uri=#{redirect_uri}"
}
EOF

# The demo account: log in from the strip's user button with any mainland mobile number (for
# example 13800138000) and the verification code 123456. The service keeps its signing key in
# the build folder, so the login stays valid from one run to the next.
echo "local service: https://$host:$tls_port (requests are recorded in $state/requests.jsonl)"
echo "log in with any mobile number (e.g. 13800138000) and the code 123456, then press start and play something"
echo "text translation (hub, 文字翻译): try hello, beautiful, light, ice cream, or \"The weather is nice today.\" (see README)"
echo "screenshot translation (hub, 截图翻译, or the launcher's screenshot button): capture any English or Chinese text on the screen, or upload a picture"
echo "or log in with the WeChat or QQ button: the service's stand-in page has a button that logs the demo user in"
# The web login's browser (Chromium inside QtWebEngine) will not start as root inside its sandbox.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_CHROMIUM_FLAGS:-}" ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"
fi
# In the background, so that a signal to this script stops the program and the service at once.
"$program" &
program_pid=$!
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
