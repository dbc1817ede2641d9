// The daily-active-user mark: a POST to the interpretation path with "type: dau".
#include "../router.h"
#include "json_reply.h"
#include "protocols.h"

namespace service {

void add_usage_mark_routes(Router& router, Scenario&)
{
    router.add("usage_mark", "POST", "/v1/audio", [](const Request& request) {
        if (request.header("type") != "dau")
            return json_reply({{"rc", 1}, {"message", "unknown type"}});
        return json_reply({{"rc", 0}});
    });
}

}  // namespace service
