# Sourced by the benchmark scripts. fresh_home prints a new user's folders for one start under
# $work (config, data, cache, runtime); every service points at a closed loopback port, so
# nothing leaves the machine.
fresh_home() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home/config/lanyin" "$home/data/lanyin" "$home/cache" "$home/run"
  chmod 700 "$home/run" "$home/data/lanyin"
  {
    printf '{'
    for s in interpreter log_api image_trans translator dict_api jwt_generate update_info g_conf_login xf_tts_api; do
      printf '"%s_host": "127.0.0.1", "%s_port": "1", ' "$s" "$s"
    done
    printf '"app_name": "zer_azo"}\n'
  } >"$home/config/lanyin/global_conf.json"
  echo "$home"
}
