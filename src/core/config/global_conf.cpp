#include "core/config/global_conf.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cmath>
#include <filesystem>
#include <easylogging++.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
// Defaults of a build that talks to real services come from the service operators; these
// name the maker's hosts and stand-in credentials of the right form.
const char* const k_api_host = "api.lanyin.example";
const char* const k_web_host = "www.lanyin.example";
const char* const k_biz_host = "biz.lanyin.example";
}  // namespace

namespace global {
std::string interpreter_host;
std::string interpreter_port;
std::string interpreter_target;
std::string app_name;
std::string redirect_uri;
float zh_delay_time_factor;
float zh_share_show_time;
float interpreter_connect_timeout;
float interpreter_resume_seconds;
std::string log_api_host;
std::string log_api_port;
std::string log_api_target;

std::string image_trans_host;
std::string image_trans_port;
std::string image_trans_path;
std::string image_trans_subscription_key;
std::string weixin_login_api_template;
std::string weibo_login_api_template;
std::string qq_login_api_template;
std::string translator_host;
std::string translator_port;
std::string translator_target;
std::string dict_api_host;
std::string dict_api_port;
std::string dict_api_target;
std::string jwt_generate_host;
std::string jwt_generate_port;
std::string jwt_generate_target;
std::string xf_ws_api_host;
std::string xf_tts_api_host;
std::string xf_tts_api_port;
std::string xf_tts_api_path;
std::string xf_tts_appid;
std::string update_info_host;
std::string update_info_port;
std::string update_info_target;
std::string ca_file;
}  // namespace global

const std::string Vostel_subtitle_version = "1.02.01";

std::string g_conf_login_host;
std::string g_conf_login_port;
std::string g_conf_login_target_send_sms_code;
std::string g_conf_login_target_login_by_code;

namespace keys {
std::string jwt_generate_token;
std::string translator_token;
std::string dict_api_x_authorization;
std::string xf_tts_apikey;
std::string xf_tts_apisecret;
std::string login_vostel_token;
std::string jwt_secret;
}  // namespace keys

namespace global {

void reset_global_conf()
{
    interpreter_host = k_api_host;
    interpreter_port = "443";
    interpreter_target = "/v1/audio";
    app_name = "zer_azo";
    redirect_uri = std::string("https://") + k_web_host + "/web/login_redirect";
    zh_delay_time_factor = 0.3f;
    zh_share_show_time = 3.0f;
    interpreter_connect_timeout = 10.0f;
    interpreter_resume_seconds = 60.0f;
    log_api_host = k_api_host;
    log_api_port = "80";
    log_api_target = "/v1/user/audio/record/";

    image_trans_host = k_web_host;
    image_trans_port = "443";
    image_trans_path = "/ocr/ocr_translate";
    image_trans_subscription_key = "0a1b2c3d";
    weixin_login_api_template =
        "https://open.weixin.qq.com/connect/qrconnect?appid=wx0123456789abcdef"
        "&redirect_uri=#{redirect_uri}&response_type=code&scope=snsapi_login&state=LOGIN"
        "#wechat_redirect";
    weibo_login_api_template =
        "https://api.weibo.com/oauth2/authorize?client_id=1234567890&response_type=code"
        "&redirect_uri=#{redirect_uri}";
    qq_login_api_template =
        "https://graph.qq.com/oauth2.0/authorize?response_type=code&client_id=123456789"
        "&scope=get_user_info&state=LOGIN&redirect_uri=#{redirect_uri}";
    translator_host = k_api_host;
    translator_port = "443";
    translator_target = "/v1/translator";
    dict_api_host = k_api_host;
    dict_api_port = "443";
    dict_api_target = "/v1/dict";
    jwt_generate_host = k_api_host;
    jwt_generate_port = "443";
    jwt_generate_target = "/v1/user/jwt/generate";
    xf_ws_api_host = "ws-api.xfyun.cn";
    xf_tts_api_host = "tts-api.xfyun.cn";
    xf_tts_api_port = "443";
    xf_tts_api_path = "/v2/tts";
    xf_tts_appid = "5f0e1d2c";
    update_info_host = k_web_host;
    update_info_port = "443";
    update_info_target = "/static/subtitle/windows/install/update_x86_64.json";
    ca_file.clear();

    g_conf_login_host = k_biz_host;
    g_conf_login_port = "443";
    g_conf_login_target_send_sms_code = "/v1/send_sms_code";
    g_conf_login_target_login_by_code = "/v1/web_login_by_code";

    keys::jwt_generate_token = "token lanyin0jwt0generate0";
    keys::translator_token = keys::jwt_generate_token;
    keys::dict_api_x_authorization = "token lanyin0dict0service0";
    keys::xf_tts_apikey = "0123456789abcdef0123456789abcdef";
    keys::xf_tts_apisecret = "fedcba9876543210fedcba9876543210";
    keys::login_vostel_token = "token 1234567890";
    keys::jwt_secret = "ly";
}

namespace {

// Values initialised at load time so that reading them from any static initialiser that runs
// later still sees the defaults.
const bool defaults_set = (reset_global_conf(), true);

// A missing member reads as null, so it is skipped like a member of the wrong type.
const nlohmann::json& member(const nlohmann::json& conf, const char* key)
{
    static const nlohmann::json null_value;
    auto it = conf.find(key);
    return it == conf.end() ? null_value : *it;
}

void take_string(const nlohmann::json& conf, const char* key, std::string& target)
{
    const nlohmann::json& v = member(conf, key);
    if (v.is_string())
        target = v.get<std::string>();
}

// A number a float cannot hold (1e300) is left out like a value of the wrong type: converting
// it would be undefined.
void take_number(const nlohmann::json& conf, const char* key, float& target)
{
    const nlohmann::json& v = member(conf, key);
    if (!v.is_number())
        return;
    const double value = v.get<double>();
    if (std::fabs(value) <= double(std::numeric_limits<float>::max()))
        target = static_cast<float>(value);
}

// A time limit: zero or less would fail every attempt before it started, so such a value is
// left out like one of the wrong type.
void take_positive_number(const nlohmann::json& conf, const char* key, float& target)
{
    float value = 0.0f;
    take_number(conf, key, value);
    if (value > 0.0f)
        target = value;
}

// A length of time that may be zero (the feature it sets is off then), never negative.
void take_non_negative_number(const nlohmann::json& conf, const char* key, float& target)
{
    float value = -1.0f;
    take_number(conf, key, value);
    if (value >= 0.0f)
        target = value;
}

void apply(const nlohmann::json& in)
{
    if (!in.is_object())
        throw std::runtime_error(std::string("top-level value is ") + in.type_name() + ", not an object");
    const nlohmann::json& conf = in;

    take_string(conf, "interpreter_host", interpreter_host);
    take_string(conf, "interpreter_port", interpreter_port);
    take_string(conf, "interpreter_target", interpreter_target);
    take_string(conf, "app_name", app_name);
    take_string(conf, "redirect_uri", redirect_uri);
    take_number(conf, "zh_delay_time_factor", zh_delay_time_factor);
    take_number(conf, "zh_share_show_time", zh_share_show_time);
    take_positive_number(conf, "interpreter_connect_timeout", interpreter_connect_timeout);
    take_non_negative_number(conf, "interpreter_resume_seconds", interpreter_resume_seconds);
    take_string(conf, "log_api_host", log_api_host);
    take_string(conf, "log_api_port", log_api_port);
    take_string(conf, "log_api_target", log_api_target);

    take_string(conf, "image_trans_host", image_trans_host);
    take_string(conf, "image_trans_port", image_trans_port);
    take_string(conf, "image_trans_path", image_trans_path);
    take_string(conf, "image_trans_subscription_key", image_trans_subscription_key);
    take_string(conf, "weixin_login_api_template", weixin_login_api_template);
    take_string(conf, "weibo_login_api_template", weibo_login_api_template);
    take_string(conf, "qq_login_api_template", qq_login_api_template);
    take_string(conf, "translator_host", translator_host);
    take_string(conf, "translator_port", translator_port);
    take_string(conf, "translator_target", translator_target);
    take_string(conf, "dict_api_host", dict_api_host);
    take_string(conf, "dict_api_port", dict_api_port);
    take_string(conf, "dict_api_target", dict_api_target);
    take_string(conf, "jwt_generate_host", jwt_generate_host);
    take_string(conf, "jwt_generate_port", jwt_generate_port);
    take_string(conf, "jwt_generate_target", jwt_generate_target);
    take_string(conf, "xf_ws_api_host", xf_ws_api_host);
    take_string(conf, "xf_tts_api_host", xf_tts_api_host);
    take_string(conf, "xf_tts_api_port", xf_tts_api_port);
    take_string(conf, "xf_tts_api_path", xf_tts_api_path);
    take_string(conf, "xf_tts_appid", xf_tts_appid);
    take_string(conf, "update_info_host", update_info_host);
    take_string(conf, "update_info_port", update_info_port);
    take_string(conf, "update_info_target", update_info_target);
    take_string(conf, "ca_file", ca_file);

    take_string(conf, "g_conf_login_host", g_conf_login_host);
    take_string(conf, "g_conf_login_port", g_conf_login_port);
    take_string(conf, "g_conf_login_target_send_sms_code", g_conf_login_target_send_sms_code);
    take_string(conf, "g_conf_login_target_login_by_code", g_conf_login_target_login_by_code);

    take_string(conf, "jwt_generate_token", keys::jwt_generate_token);
    take_string(conf, "translator_token", keys::translator_token);
    take_string(conf, "dict_api_x_authorization", keys::dict_api_x_authorization);
    take_string(conf, "xf_tts_apikey", keys::xf_tts_apikey);
    take_string(conf, "xf_tts_apisecret", keys::xf_tts_apisecret);
    take_string(conf, "login_vostel_token", keys::login_vostel_token);
    take_string(conf, "jwt_secret", keys::jwt_secret);
}

}  // namespace

void load_global_conf_from(const std::string& path)
{
    (void)defaults_set;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG(ERROR) << "打开全局配置文件出错: " << path;
        return;
    }
    try {
        // nlohmann's parser skips a leading UTF-8 byte-order mark by itself.
        nlohmann::json conf = nlohmann::json::parse(in);
        apply(conf);
    } catch (const std::exception& e) {
        LOG(ERROR) << "加载全局配置出错, " << e.what();
    }
}

std::vector<std::string> global_conf_candidates(const std::string& program_dir, const std::string& user_config_dir,
                                               const std::string& system_config_dir)
{
    std::vector<std::string> paths{program_dir + "/settings/global_conf.json"};
    if (!user_config_dir.empty())
        paths.push_back(user_config_dir + "/lanyin/global_conf.json");
    paths.push_back(system_config_dir + "/lanyin/global_conf.json");
    return paths;
}

void load_first_global_conf(const std::vector<std::string>& candidates)
{
    for (const std::string& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            continue;
        LOG(INFO) << "全局配置文件: " << path;
        load_global_conf_from(path);
        return;
    }
    std::string tried;
    for (const std::string& path : candidates)
        tried += (tried.empty() ? "" : ", ") + path;
    LOG(ERROR) << "打开全局配置文件出错: " << tried;
}

void load_global_conf()
{
    const std::string program_dir = QCoreApplication::applicationDirPath().toUtf8().toStdString();
    // $XDG_CONFIG_HOME, or ~/.config when it is not set.
    const std::string user_config_dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8().toStdString();
    load_first_global_conf(global_conf_candidates(program_dir, user_config_dir, "/etc"));
}

}  // namespace global
