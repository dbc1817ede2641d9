#pragma once
// The scenario that makes the service behave as a test (or a demo) needs: the account it knows,
// the answers it gives, and scripted steps per route that make it slow, silent, refuse, or send
// malformed, huge or chunked replies. See README.md for the format.
#include "exchange.h"

#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace service {

struct Script_step {
    std::optional<nlohmann::json> reply; // replaces the generated JSON reply
    std::optional<std::string> body;     // replaces the reply body with raw text
    std::optional<long long> huge_bytes; // replaces the body with this many bytes
    std::optional<int> status;
    std::optional<Delivery> delivery;
    int delay_ms = 0;
    std::size_t header_bytes = 0;        // a filler header field of this size

    // The handler is not consulted when the step supplies the whole reply.
    bool replaces_reply() const { return reply || body || huge_bytes; }
};

class Scenario {
public:
    // Throws std::exception on a malformed scenario, naming the member.
    explicit Scenario(const nlohmann::json& config);

    const nlohmann::json& config() const { return config_; }

    // A member of the scenario with a default.
    template <typename T>
    T get(const char* key, T fallback) const
    {
        auto it = config_.find(key);
        return it == config_.end() || it->is_null() ? fallback : it->get<T>();
    }
    // A credential the clients must present; empty means it is not checked.
    std::string credential(const char* name) const;
    // The key the service signs its tokens with.
    const std::string& token_secret() const { return token_secret_; }
    // The service stops answering TLS connections at all (before the handshake).
    bool tls_silent() const { return tls_silent_; }

    // The next scripted step of a route, if any is left.
    std::optional<Script_step> next_step(const std::string& route);

private:
    nlohmann::json config_;
    std::string token_secret_;
    bool tls_silent_ = false;
    std::map<std::string, std::deque<Script_step>> script_;
};

}  // namespace service
