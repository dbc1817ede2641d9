// Phone-code login: a verification code "sent" by SMS (the scenario's "sms_code", "123456"
// unless set), then the login with that code, which answers with the user token.
#include "../router.h"
#include "../token.h"
#include "json_reply.h"
#include "protocols.h"

#include <map>
#include <memory>

namespace service {

// Both routes capture the same `issued` map through the shared pointer, so a code id handed out by
// send_sms_code is visible to the login. Entries are never erased, so an id stays valid for
// repeated logins.
void add_login_routes(Router& router, Scenario& scenario)
{
    // Code id -> phone number it was issued for.
    auto issued = std::make_shared<std::map<std::string, std::string>>();

    router.add("send_sms_code", "POST", "/v1/send_sms_code", [&scenario, issued](const Request& request) {
        // check_credential gives an empty string when the scenario configures no such token, so
        // only a configured token that differs from the header is refused.
        const std::string credential = check_credential(scenario, "login_vostel_token", request.header("vostel-token"));
        if (credential == "refused")
            return json_reply({{"status", "fail"}, {"rc", 401}}, credential);
        const nlohmann::json body = json_body(request);
        const std::string phone = string_member(body, "phone_num");
        if (phone.empty() || string_member(body, "area_code").empty() ||
            string_member(body, "client_type") != "desktop-subtitle")
            return json_reply({{"status", "fail"}, {"rc", 1}}, credential);
        // Ids follow the map's size: the first is "cid-1", the second "cid-2". Since nothing is
        // removed, a new id never repeats an old one.
        const std::string code_id = "cid-" + std::to_string(issued->size() + 1);
        (*issued)[code_id] = phone;
        return json_reply({{"status", "ok"}, {"codeId", code_id}}, credential);
    });

    router.add("login", "POST", "/v1/web_login_by_code", [&scenario, issued](const Request& request) {
        const nlohmann::json body = json_body(request);
        const std::string phone = string_member(body, "phone_num");
        const auto code_id = issued->find(string_member(body, "codeId"));
        // Every code id accepts the same code, the scenario's "sms_code".
        const bool code_right = string_member(body, "code") == scenario.get<std::string>("sms_code", "123456");
        // All three must hold. For example, "cid-1" issued for phone A but presented with phone B
        // answers rc -902.
        if (code_id == issued->end() || code_id->second != phone || !code_right)
            return json_reply({{"status", "fail"}, {"rc", -902}}, "refused");

        const Known_user user = known_user(scenario);
        // The token expires 30 × 86400 = 2,592,000 seconds after it was issued.
        const nlohmann::json claims = {{"user_id", user.id}, {"iat", now_seconds()}, {"exp", now_seconds() + 30 * 86400}};
        return json_reply({{"status", "ok"},
                           {"user", {{"name", user.name}, {"is_vip", user.vip}, {"token", sign_token(claims, scenario.token_secret())}}}},
                          "ok");
    });
}

}  // namespace service
