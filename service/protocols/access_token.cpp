// The access-token service: a user id (and the fixed service credential) in, a short-lived
// token for the translation services out.
#include "../router.h"
#include "../token.h"
#include "json_reply.h"
#include "protocols.h"

namespace service {

void add_access_token_routes(Router& router, Scenario& scenario)
{
    router.add("access_token", "POST", "/v1/user/jwt/generate", [&scenario](const Request& request) {
        const std::string credential = check_credential(scenario, "jwt_generate_token", request.header("x-authorization"));
        if (credential == "refused")
            return json_reply({{"rc", 401}, {"message", "invalid x-authorization"}}, credential);
        const std::string user_id = string_member(json_body(request), "user_id");
        if (user_id.empty())
            return json_reply({{"rc", 2}, {"message", "user_id missing"}}, credential);
        const nlohmann::json claims = {{"user_id", user_id}, {"iat", now_seconds()}, {"exp", now_seconds() + 7200}};
        return json_reply({{"rc", 0}, {"jwt", sign_token(claims, scenario.token_secret())}}, credential);
    });
}

}  // namespace service
