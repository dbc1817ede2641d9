// The usage (quota) service, on the plain-HTTP listener: the remaining interpretation time of
// the user whose token comes in the "token" header.
#include "../router.h"
#include "../token.h"
#include "json_reply.h"
#include "protocols.h"

namespace service {

void add_quota_routes(Router& router, Scenario& scenario)
{
    router.add("quota", "POST", "/v1/user/audio/record/", [&scenario](const Request& request) {
        const auto claims = verify_token(request.header("token"), scenario.token_secret());
        const std::string user_id = string_member(json_body(request), "user_id");
        if (!claims || user_id.empty() || string_member(*claims, "user_id") != user_id)
            return json_reply({{"rc", 403}, {"message", "token invalid"}}, "refused");
        const nlohmann::json fallback = {{"rc", 0},
                                         {"has_permission", true},
                                         {"audio_monthly_remain_time", 3600},
                                         {"audio_addition_remain_time", 0}};
        return json_reply(scenario.get<nlohmann::json>("quota", fallback), "ok");
    });
}

}  // namespace service
