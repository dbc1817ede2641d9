#pragma once
// Process-wide endpoints, tunables and service credentials. Read once at start-up by
// global::load_global_conf(), before any window or the worker exists; read-only afterwards.
#include <string>
#include <vector>

namespace global {

// Overridable from settings/global_conf.json with the exact type rules of load_global_conf().
extern std::string interpreter_host;
extern std::string interpreter_port;
extern std::string interpreter_target;
extern std::string app_name;
extern std::string redirect_uri;
extern float zh_delay_time_factor;
extern float zh_share_show_time;
// Seconds an interpretation task may spend on resolving the host, connecting and the TLS and
// WebSocket handshakes together. Only a positive number is taken from the file.
extern float interpreter_connect_timeout;
// Seconds after a break of a streaming interpretation connection during which the task keeps
// trying to connect again; 0 turns that off (the break ends the task). Only a number of zero or
// more is taken from the file.
extern float interpreter_resume_seconds;
extern std::string log_api_host;
extern std::string log_api_port;
extern std::string log_api_target;

// Built-in endpoints. Deployments may override each of them with a string member of the
// same name in the configuration file.
extern std::string image_trans_host;
extern std::string image_trans_port;
extern std::string image_trans_path;
extern std::string image_trans_subscription_key;
extern std::string weixin_login_api_template;
extern std::string weibo_login_api_template;
extern std::string qq_login_api_template;
extern std::string translator_host;
extern std::string translator_port;
extern std::string translator_target;
extern std::string dict_api_host;
extern std::string dict_api_port;
extern std::string dict_api_target;
extern std::string jwt_generate_host;
extern std::string jwt_generate_port;
extern std::string jwt_generate_target;
extern std::string xf_ws_api_host;
extern std::string xf_tts_api_host;
extern std::string xf_tts_api_port;
extern std::string xf_tts_api_path;
extern std::string xf_tts_appid;
extern std::string update_info_host;
extern std::string update_info_port;
extern std::string update_info_target;

// PEM bundle trusted in addition to the system store; empty for none.
extern std::string ca_file;

// Reads the first configuration file that exists of settings/global_conf.json beside the
// executable, $XDG_CONFIG_HOME/lanyin/global_conf.json and /etc/lanyin/global_conf.json, and logs
// which one it read. Never throws; on any problem the defaults (or the values read so far) stay
// and one line is logged.
void load_global_conf();

// The files load_global_conf() looks for, in order. An empty user_config_dir is left out.
std::vector<std::string> global_conf_candidates(const std::string& program_dir, const std::string& user_config_dir,
                                               const std::string& system_config_dir);

// Reads the first of `candidates` that exists; when none does, logs them all once.
void load_first_global_conf(const std::vector<std::string>& candidates);

// The same for an explicit path (the installation directory is only known to Qt).
void load_global_conf_from(const std::string& path);

// Puts every value back to its built-in default.
void reset_global_conf();

}  // namespace global

extern const std::string Vostel_subtitle_version;

extern std::string g_conf_login_host;
extern std::string g_conf_login_port;
extern std::string g_conf_login_target_send_sms_code;
extern std::string g_conf_login_target_login_by_code;

namespace keys {
extern std::string jwt_generate_token;
extern std::string translator_token;
extern std::string dict_api_x_authorization;
extern std::string xf_tts_apikey;
extern std::string xf_tts_apisecret;
// Sent as "Vostel-Token" with the SMS-code request.
extern std::string login_vostel_token;
// Key of the HS256 tokens issued by the services.
extern std::string jwt_secret;
}  // namespace keys
