// The configuration file loader on any file. It must never throw; the values it takes, written
// back as a configuration file, must load to the very same values (nothing half-read, nothing
// converted into something the file did not say).
#include "core/config/global_conf.h"

#include <easylogging++.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string conf_path;

// Every overridable value, by the key that sets it.
nlohmann::json current_values()
{
    nlohmann::json v = nlohmann::json::object();
    const std::pair<const char*, const std::string*> strings[] = {
        {"interpreter_host", &global::interpreter_host}, {"interpreter_port", &global::interpreter_port},
        {"interpreter_target", &global::interpreter_target}, {"app_name", &global::app_name},
        {"redirect_uri", &global::redirect_uri}, {"log_api_host", &global::log_api_host},
        {"log_api_port", &global::log_api_port}, {"log_api_target", &global::log_api_target},
        {"translator_host", &global::translator_host}, {"jwt_generate_port", &global::jwt_generate_port},
        {"xf_tts_appid", &global::xf_tts_appid}, {"update_info_target", &global::update_info_target},
        {"ca_file", &global::ca_file},
    };
    for (const auto& [key, value] : strings)
        v[key] = *value;
    v["zh_delay_time_factor"] = global::zh_delay_time_factor;
    v["zh_share_show_time"] = global::zh_share_show_time;
    v["interpreter_connect_timeout"] = global::interpreter_connect_timeout;
    v["interpreter_resume_seconds"] = global::interpreter_resume_seconds;
    return v;
}

void write_file(const std::string& bytes)
{
    std::ofstream(conf_path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    conf_path = "/tmp/lanyin-global-conf-fuzz-" + std::to_string(::getpid()) + ".json";
    // Thousands of "加载全局配置出错" lines a second say nothing.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "false");
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToFile, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    global::reset_global_conf();
    write_file(std::string(reinterpret_cast<const char*>(data), size));
    global::load_global_conf_from(conf_path);
    const nlohmann::json taken = current_values();

    // A value that is not UTF-8 cannot be written as JSON again; it was taken as it stood.
    std::string again;
    try {
        again = taken.dump();
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    global::reset_global_conf();
    write_file(again);
    global::load_global_conf_from(conf_path);
    if (current_values() != taken)
        std::abort();
    ::unlink(conf_path.c_str());
    return 0;
}
