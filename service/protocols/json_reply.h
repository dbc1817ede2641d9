#pragma once
// Small helpers shared by the protocol files.
#include "../exchange.h"
#include "../scenario.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

namespace service {

inline Reply json_reply(const nlohmann::json& body, std::string credential = {})
{
    Reply reply;
    reply.body = body.dump();
    reply.credential = std::move(credential);
    return reply;
}

// The request body as a JSON object; null when it is anything else.
inline nlohmann::json json_body(const Request& request)
{
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    return body.is_object() ? body : nlohmann::json();
}

inline std::string string_member(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "ok" or "refused" for a credential the scenario configures; empty when it configures none.
inline std::string check_credential(const Scenario& scenario, const char* name, const std::string& presented)
{
    const std::string expected = scenario.credential(name);
    if (expected.empty())
        return {};
    return presented == expected ? "ok" : "refused";
}

// The scenario's user, with defaults for a demo.
struct Known_user {
    std::string id;
    std::string name;
    bool vip;
};

inline Known_user known_user(const Scenario& scenario)
{
    const nlohmann::json user = scenario.get<nlohmann::json>("user", nlohmann::json::object());
    return {user.value("id", std::string("u-10001")), user.value("name", std::string("岚音用户")),
            user.value("vip", false)};
}

inline long long now_seconds()
{
    return static_cast<long long>(std::time(nullptr));
}

}  // namespace service
