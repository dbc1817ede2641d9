#pragma once
// One JSON line per request, for tests and for watching a demo. Credentials, codes and tokens
// are masked: the line says whether they were present and whether they were accepted, never
// what they were.
#include "exchange.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace service {

class Request_log {
public:
    // An empty path keeps no record.
    explicit Request_log(const std::string& path);
    ~Request_log();
    Request_log(const Request_log&) = delete;
    Request_log& operator=(const Request_log&) = delete;

    void write(const Request& request, const std::string& route, const Reply& reply);
    // What happened later on a connection that a request opened (a WebSocket session): one
    // line with `seq`, `connection`, `route` and the given members. Callers leave secrets out.
    void write_event(int connection, const std::string& route, const nlohmann::json& members);

private:
    std::FILE* file_ = nullptr;
    int count_ = 0;
};

}  // namespace service
