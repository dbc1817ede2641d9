// The text-to-speech service's WebSocket handshake: an upgrade on the TLS listener whose query
// carries a valid signature (tts_auth.h) made with the scenario's key and secret, close to the
// service's clock. Refusals are HTTP answers with a JSON message, as the real service gives
// them; an accepted request (101) continues as the session of tts_session.cpp.
#include "../router.h"
#include "json_reply.h"
#include "protocols.h"
#include "tts_auth.h"

#include <algorithm>
#include <cctype>

namespace service {

namespace {

Reply refusal(int status, const std::string& message, std::string credential = {})
{
    Reply reply = json_reply({{"message", message}}, std::move(credential));
    reply.status = status;
    return reply;
}

}  // namespace

void add_tts_routes(Router& router, Scenario& scenario)
{
    Tts_credentials credentials;
    credentials.api_key = scenario.credential("xf_tts_apikey");
    credentials.api_secret = scenario.credential("xf_tts_apisecret");
    const nlohmann::json config = scenario.get<nlohmann::json>("tts", nlohmann::json::object());
    if (config.is_object())
        credentials.max_clock_skew_s = config.value("max_clock_skew_s", credentials.max_clock_skew_s);

    router.add("tts", "GET", "/v2/tts", [credentials](const Request& request) {
        std::string upgrade = request.header("upgrade");
        std::transform(upgrade.begin(), upgrade.end(), upgrade.begin(), [](unsigned char c) { return std::tolower(c); });
        if (request.listener != "tls" || upgrade != "websocket")
            return refusal(426, "websocket upgrade required");
        const bool checked = !credentials.api_key.empty() || !credentials.api_secret.empty();
        switch (check_tts_authorization(request.target, credentials, std::time(nullptr))) {
        case Tts_auth::missing:
            return refusal(401, "authorization, date and host are required", checked ? "refused" : "");
        case Tts_auth::bad_signature:
            return refusal(401, "HMAC signature does not match", "refused");
        case Tts_auth::bad_date:
            return refusal(403, "HMAC signature cannot be verified: the date is missing or too far from now",
                           "refused");
        case Tts_auth::ok:
            break;
        }
        Reply accept;
        accept.status = 101;
        accept.credential = checked ? "ok" : "";
        return accept;
    });
}

}  // namespace service
