/*
 * Builds a Scenario from a JSON object, throwing when it is malformed, either
 * std::invalid_argument with the member named or a json type error for a member of the wrong type.
 * The constructor reads the token secret, the TLS-silent flag and the "script" map, parsing each
 * route's list into a queue of Script_step. next_step then hands out each route's steps from the
 * front, each once. A null config counts as an empty object, so the service runs on defaults
 * without a scenario.
 */
#include "scenario.h"

#include "crypto.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace service {

namespace {

// Any other name throws, so a misspelt delivery stops loading instead of surfacing at request
// time.
Delivery parse_delivery(const std::string& name)
{
    if (name == "normal") return Delivery::normal;
    if (name == "chunked") return Delivery::chunked;
    if (name == "eof") return Delivery::eof;
    if (name == "silent") return Delivery::silent;
    if (name == "close") return Delivery::close;
    throw std::invalid_argument("unknown delivery \"" + name + "\"");
}

Script_step parse_step(const nlohmann::json& j)
{
    if (!j.is_object())
        throw std::invalid_argument("a script step must be an object");
    Script_step step;
    // Members are independent: a step naming several reply sources keeps them all, and the router
    // uses the first of reply, body, huge_bytes.
    if (j.contains("reply"))
        step.reply = j.at("reply");
    if (j.contains("body"))
        step.body = j.at("body").get<std::string>();
    if (j.contains("huge_bytes"))
        step.huge_bytes = j.at("huge_bytes").get<long long>();
    if (j.contains("status"))
        step.status = j.at("status").get<int>();
    if (j.contains("delivery"))
        step.delivery = parse_delivery(j.at("delivery").get<std::string>());
    // value() takes the default only when the member is absent; a present member of the wrong type
    // throws.
    step.delay_ms = j.value("delay_ms", 0);
    step.header_bytes = j.value("header_bytes", std::size_t(0));
    return step;
}

std::string random_secret()
{
    unsigned char bytes[16];
    // Used only when no jwt_secret is configured, so each start then gets its own signing key.
    RAND_bytes(bytes, sizeof bytes);
    return to_hex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

Scenario::Scenario(const nlohmann::json& config) : config_(config.is_null() ? nlohmann::json::object() : config)
{
    if (!config_.is_object())
        throw std::invalid_argument("the scenario must be a JSON object");
    token_secret_ = credential("jwt_secret");
    if (token_secret_.empty())
        token_secret_ = random_secret();
    tls_silent_ = get<bool>("tls_silent", false);

    if (auto it = config_.find("script"); it != config_.end()) {
        if (!it->is_object())
            throw std::invalid_argument("\"script\" must map route names to lists of steps");
        for (const auto& [route, steps] : it->items()) {
            if (!steps.is_array())
                throw std::invalid_argument("script of \"" + route + "\" must be a list");
            // Steps keep their list order; a route name need not match any added route.
            for (const auto& step : steps)
                script_[route].push_back(parse_step(step));
        }
    }
}

std::string Scenario::credential(const char* name) const
{
    // A missing or non-object "credentials" gives an empty string, which callers read as not
    // checked.
    auto creds = config_.find("credentials");
    if (creds == config_.end() || !creds->is_object())
        return {};
    return creds->value(name, std::string());
}

std::optional<Script_step> Scenario::next_step(const std::string& route)
{
    auto it = script_.find(route);
    // Once a route's steps run out, every later request gets none and its handler answers
    // normally.
    if (it == script_.end() || it->second.empty())
        return std::nullopt;
    Script_step step = std::move(it->second.front());
    it->second.pop_front();
    return step;
}

}  // namespace service
