#pragma once
// Points every service of the program at a closed port on loopback. A window sends requests of
// its own when it starts (update check, usage mark); in tests they must fail at once and never
// leave the machine. global::reset_global_conf() puts the real endpoints back.
#include "core/config/global_conf.h"

#include <string>

inline void point_services_at_closed_port()
{
    for (std::string* host : {&global::interpreter_host, &global::log_api_host, &global::image_trans_host,
                              &global::translator_host, &global::dict_api_host, &global::jwt_generate_host,
                              &global::update_info_host, &global::xf_ws_api_host, &global::xf_tts_api_host,
                              &g_conf_login_host})
        *host = "127.0.0.1";
    // Port 1 (tcpmux) has no listener on these machines: connecting is refused at once.
    for (std::string* port : {&global::interpreter_port, &global::log_api_port, &global::image_trans_port,
                              &global::translator_port, &global::dict_api_port, &global::jwt_generate_port,
                              &global::update_info_port, &global::xf_tts_api_port, &g_conf_login_port})
        *port = "1";
}
