// The remaining interpretation time of the logged-in user.
#include "core/account/jwt_authorization.h"

#include "core/errors/json_error_text.h"
#include "core/errors/subtitle_app_err.h"
#include "core/config/global_conf.h"
#include "core/net/http_client.h"
#include "core/text/json_int.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <easylogging++.h>
#include <nlohmann/json.hpp>

namespace http = boost::beast::http;
using json = nlohmann::json;

namespace {

// Read as whole seconds; out-of-range numbers are clamped rather than overflowing.
long long seconds_member(const json& reply, const char* key)
{
    // A missing or non-numeric member gives 0; fractions are cut toward zero, and 3e10 becomes
    // INT_MAX.
    const json value = reply.value(key, json());
    if (!value.is_number())
        return 0;
    const double seconds = value.get<double>();
    return static_cast<long long>(std::clamp(seconds, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

// Returns false without touching quota_seconds_ when the token does not decode, the request fails,
// or the reply is not an object with rc 0 and a boolean has_permission.
bool Jwt_authorization::query_audio_quota(boost::asio::yield_context yield)
{
    const std::string token = user_token();
    std::string user_id;
    try {
        user_id = token_user_id(token);
    } catch (const std::exception& e) {
        LOG(ERROR) << make_app_error(app_errc::json_parse).message() << ", " << e.what();
        return false;
    }

    // nlohmann's objects keep their members sorted, which is the order the service expects.
    const json body = {
        {"rc", 0},
        {"timestamp", static_cast<std::uint64_t>(std::time(nullptr))},
        {"user_id", user_id},
        {"req_lang", ""},
        {"src_lang", ""},
        {"dst_lang", ""},
        {"seconds", 0},
        {"src_chars", 0},
        {"dst_chars", 0},
        {"app_name", global::app_name},
    };
    Http_client::Request request{http::verb::post, global::log_api_target, 11};
    request.set(http::field::host, global::log_api_host);
    request.set(http::field::content_type, "application/json");
    // The user token travels in a header named token, not in the body.
    request.set("token", token);
    request.body() = body.dump();
    request.prepare_payload();

    // The usage service speaks plain HTTP only.
    Http_client client(ioc_, yield, 5);
    Http_client::Response response;
    boost::system::error_code ec;
    client.http_request(global::log_api_host, global::log_api_port, request, response, ec);
    if (ec)
        return false;

    // Parsing without exceptions turns a non-JSON body into a discarded value, which is not an
    // object.
    const json reply = json::parse(response.body(), nullptr, false);
    if (!reply.is_object())
        return false;
    const json has_permission = reply.value("has_permission", json());
    if (json_int_member(reply, "rc") != 0 || !has_permission.is_boolean())
        return false;

    // Each part is already within int, so the sum fits in long long; INT_MAX plus INT_MAX is
    // clamped back to INT_MAX. Without permission the quota is 0.
    if (has_permission.get<bool>())
        quota_seconds_ = static_cast<int>(std::clamp<long long>(
            seconds_member(reply, "audio_monthly_remain_time") + seconds_member(reply, "audio_addition_remain_time"),
            INT_MIN, INT_MAX));
    else
        quota_seconds_ = 0;
    return true;
}
