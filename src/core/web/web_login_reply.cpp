#include "core/web/web_login_reply.h"

#include "core/errors/json_error_text.h"

#include <nlohmann/json.hpp>

Web_login_reply parse_login_data(std::string_view text)
{
    Web_login_reply reply;
    try {
        // The parser skips one leading UTF-8 byte-order mark by itself.
        const nlohmann::json j = nlohmann::json::parse(text);
        const auto status = j.find("status");
        if (status != j.end() && *status == "failed") {
            reply.outcome = Web_login_reply::Outcome::failed;
            return reply;
        }
        // at() and get<std::string>() throw for a missing or non-string token, and for a reply
        // that is not an object at all.
        reply.token = j.at("token").get<std::string>();
        const auto name = j.find("name");
        if (name != j.end() && name->is_string())
            reply.name = name->get<std::string>();
        const auto vip = j.find("is_vip");
        reply.is_vip = vip != j.end() && vip->is_boolean() && vip->get<bool>();
        reply.outcome = Web_login_reply::Outcome::logged_in;
    } catch (const std::exception& e) {
        reply = Web_login_reply();
        reply.error = json_error_text(e);
    }
    return reply;
}
