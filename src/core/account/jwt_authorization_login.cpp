// Phone-code login: the verification-code request and the login with the code.
#include "core/account/jwt_authorization.h"

#include "core/errors/fail.h"
#include "core/errors/http_client_err.h"
#include "core/errors/json_error_text.h"
#include "core/errors/subtitle_app_err.h"
#include "core/config/global_conf.h"
#include "core/net/http_client.h"
#include "core/net/ssl_context.h"
#include "core/text/json_int.h"

#include <easylogging++.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace http = boost::beast::http;
using json = nlohmann::json;

void Jwt_authorization::post_to_login_service(const std::string& target, const std::string& body,
                                              bool with_service_token, std::string& reply,
                                              boost::system::error_code& ec, boost::asio::yield_context& yield)
{
    // HTTP/1.1 POST with a JSON body; the connection is closed after the reply.
    Http_client::Request request{http::verb::post, target, 11};
    request.set(http::field::host, login_host_);
    request.set(http::field::content_type, "application/json");
    if (with_service_token)
        request.set("Vostel-Token", keys::login_vostel_token);
    request.set(http::field::connection, "close");
    request.body() = body;
    request.prepare_payload();

    Http_client client(ioc_, yield, 5, g_ssl_ctx);
    Http_client::Response response;
    client.https_request(login_host_, login_port_, request, response, ec);
    // A timeout becomes the app's login_timeout error so the caller can tell it apart; other
    // errors are logged and returned as they are.
    if (ec == make_http_client_error(http_errc::timeout)) {
        ec = make_app_error(app_errc::login_timeout);
        return;
    }
    if (ec) {
        // Step names and library messages only: the request carries the code and the
        // service token.
        if (client.failed_step())
            fail(ec, client.failed_step());
        else
            LOG(ERROR) << ec.message();
        return;
    }
    // reply is set only on success; on any failure it keeps what the caller passed.
    reply = std::move(response.body());
}

void Jwt_authorization::send_auth_code(std::string phone, std::string area_code, boost::system::error_code& ec,
                                       boost::asio::yield_context yield)
{
    // Everything a previous login left is cleared before the new code is requested, though the
    // access token's validity is left as it is.
    reset_user();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        code_id_.clear();
    }
    phone_number_.clear();
    ec = {};

    std::string body;
    try {
        // dump can throw, for example on phone text that is not valid UTF-8; that becomes a
        // json_parse error.
        body = json{{"phone_num", phone}, {"area_code", area_code}, {"client_type", "desktop-subtitle"}}.dump();
    } catch (const std::exception& e) {
        ec = make_app_error(app_errc::json_parse);
        LOG(ERROR) << ec.message() << ", " << json_error_text(e);
        return;
    }

    std::string reply;
    post_to_login_service(target_send_sms_code_, body, true, reply, ec, yield);
    if (ec)
        return;
    // The phone number is recorded once the service answered, even if its reply then fails to
    // parse.
    phone_number_ = phone;

    try {
        const json answer = json::parse(reply);
        // A missing status reads as null and so counts as a failed send; a missing or non-string
        // codeId throws and becomes json_parse.
        if (answer.value("status", json()) == "ok") {
            std::string code_id = answer.at("codeId").get<std::string>();
            std::lock_guard<std::mutex> lock(mutex_);
            // Stored under the lock because the GUI thread reads the code id before a login.
            code_id_ = std::move(code_id);
        } else {
            ec = make_app_error(app_errc::sms_code_send_failed);
        }
    } catch (const std::exception& e) {
        ec = make_app_error(app_errc::json_parse);
        LOG(ERROR) << ec.message() << ", " << json_error_text(e);
    }
}

void Jwt_authorization::login_with_auth_code(const std::string& phone, const std::string& code,
                                             boost::system::error_code& ec, boost::asio::yield_context yield)
{
    reset_user();
    ec = {};

    std::string body;
    try {
        // codeId is the one stored by the preceding send_auth_code.
        body = json{{"phone_num", phone},
                    {"codeId", code_id()},
                    {"code", code},
                    {"token", user_token()},
                    {"app_name", global::app_name}}
                   .dump();
    } catch (const std::exception& e) {
        ec = make_app_error(app_errc::json_parse);
        LOG(ERROR) << ec.message() << ", " << json_error_text(e);
        return;
    }

    std::string reply;
    post_to_login_service(target_login_by_code_, body, false, reply, ec, yield);
    if (ec)
        return;
    phone_number_ = phone;

    try {
        const json answer = json::parse(reply);
        if (answer.value("status", json()) != "ok") {
            const std::optional<int> rc = json_int_member(answer, "rc");
            if (!rc)
                throw std::runtime_error("rc is missing or not an integer");
            // rc -902 maps to wrong_code and any other integer to login_failed; a missing rc
            // throws above and is reported as json_parse.
            ec = make_app_error(*rc == -902 ? app_errc::wrong_code : app_errc::login_failed);
            return;
        }
        const json& user = answer.at("user");
        const json name = user.value("name", json());
        const json vip = user.value("is_vip", json());
        // at throws when user or token is absent, and get throws when token is not a string; both
        // end in json_parse with the account untouched.
        std::string token = user.at("token").get<std::string>();
        if (token.empty()) {
            ec = make_app_error(app_errc::login_failed);
            return;
        }
        // A token without a string user_id claim throws here, before any account field is set.
        std::string user_id = token_user_id(token);

        // The account changes only once the whole reply was understood, so a malformed reply
        // never leaves a half logged-in user behind.
        set_user_token(token);
        // A missing or non-boolean is_vip counts as not VIP; a non-string name leaves the user
        // name empty.
        set_vip(vip.is_boolean() && vip.get<bool>());
        user_name_ = name.is_string() ? name.get<std::string>() : std::string();
        user_id_ = std::move(user_id);
    } catch (const std::exception& e) {
        ec = make_app_error(app_errc::json_parse);
        LOG(ERROR) << ec.message() << ", " << json_error_text(e);
    }
}
