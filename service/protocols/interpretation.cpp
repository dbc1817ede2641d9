// The interpretation service's WebSocket handshake: the request must be an upgrade on the TLS
// listener with a well-formed subprotocol list carrying a token of ours. A refusal is an HTTP
// answer whose body says why; the client shows that text. An accepted request (101) continues
// as the session of interpretation_session.cpp.
#include "../router.h"
#include "../token.h"
#include "interpretation_params.h"
#include "interpretation_script.h"
#include "json_reply.h"
#include "protocols.h"

#include <algorithm>
#include <cctype>

namespace service {

namespace {

Reply refusal(int status, const std::string& text, std::string credential = {})
{
    Reply reply;
    reply.status = status;
    reply.content_type = "text/plain; charset=utf-8";
    reply.body = text;
    reply.credential = std::move(credential);
    return reply;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

void add_interpretation_routes(Router& router, Scenario& scenario)
{
    // A malformed "interpretation" member is reported at start-up, not at the first connection.
    Session_script(scenario.config().value("interpretation", nlohmann::json()), Interpretation_params());

    router.add("interpretation", "GET", "/v1/audio", [&scenario](const Request& request) {
        if (request.listener != "tls" || lower(request.header("upgrade")) != "websocket")
            return refusal(426, "请使用 WebSocket 连接");
        const auto params = parse_subprotocols(request.header("sec-websocket-protocol"));
        if (!params)
            return refusal(400, "参数错误");
        const auto claims = verify_token(params->token, scenario.token_secret());
        if (!claims || string_member(*claims, "user_id").empty())
            return refusal(401, "用户验证失败, 请重新登录", "refused");
        Reply accept;
        accept.status = 101;
        accept.credential = "ok";
        return accept;
    });
}

}  // namespace service
