#pragma once
// Finds the protocol handler of a request by method and path, applies the scenario's scripted
// step for that route, and records the request. Each protocol file adds its own routes.
#include "exchange.h"

#include <functional>
#include <string>
#include <vector>

namespace service {

class Scenario;
class Request_log;

using Handler = std::function<Reply(const Request&)>;

class Router {
public:
    Router(Scenario& scenario, Request_log& log) : scenario_(scenario), log_(log) {}

    // `name` is the route's name in scenario scripts and request records.
    void add(std::string name, std::string method, std::string path, Handler handler);

    Reply handle(const Request& request);

private:
    struct Route {
        std::string name;
        std::string method;
        std::string path;
        Handler handler;
    };

    Scenario& scenario_;
    Request_log& log_;
    std::vector<Route> routes_;
};

}  // namespace service
