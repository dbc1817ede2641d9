/*
 * Turns the stored user token into a user id and exchanges that id for a short-lived access token,
 * and holds the account state behind accessors. The user token, the VIP flag and the code id are
 * read and written only under mutex_; the other fields are changed without it. gen_new_jwt first
 * clears both result flags, then reads the user token, decodes its user_id, and posts it to the
 * token service up to three times, storing a token only from a reply with rc 0. reset_data builds
 * on reset_user and also drops the code id, the phone number and the access token's validity.
 */
#include "core/account/jwt_authorization.h"

#include "core/errors/json_error_text.h"
#include "core/config/global_conf.h"
#include "core/net/http_client.h"
#include "core/text/json_int.h"

#include <algorithm>
#include <easylogging++.h>
#include <jwt/jwt.hpp>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace http = boost::beast::http;

namespace {

// Letters, digits, '-', '_', '.' and '=' pass; any non-ASCII byte falls outside every range
// whatever the signedness of char, so the token is rejected.
bool is_compact_token_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '=';
}

}  // namespace

std::string token_user_id(const std::string& token)
{
    // The token library indexes its Base64 table with every byte it is given, so anything
    // outside the alphabet (a damaged settings file) is turned away before it gets there.
    if (token.empty() || !std::all_of(token.begin(), token.end(), is_compact_token_char))
        throw std::invalid_argument("the token is not a compact JSON Web Token");

    using namespace jwt::params;
    // With verify(false) the signature is not checked, so the secret only fills the library's
    // parameter list; a token that does not decode reaches the caller as an exception.
    const jwt::jwt_object decoded =
        jwt::decode(token, algorithms({"HS256"}), secret(keys::jwt_secret), verify(false));
    const jwt::jwt_payload& payload = decoded.payload();
    // Checking for the claim first gives a missing claim its own message; a claim that is not a
    // string fails in get_claim_value instead.
    if (!payload.has_claim("user_id"))
        throw std::invalid_argument("the token has no user_id claim");
    return payload.get_claim_value<std::string>("user_id");
}

Jwt_authorization::Jwt_authorization(boost::asio::io_context& ioc, std::string login_host, std::string login_port,
                                     std::string target_send_sms_code, std::string target_login_by_code)
    : ioc_(ioc),
      login_host_(std::move(login_host)),
      login_port_(std::move(login_port)),
      target_send_sms_code_(std::move(target_send_sms_code)),
      target_login_by_code_(std::move(target_login_by_code))
{
}

std::string Jwt_authorization::user_token() const
{
    // The string is copied while the lock is held, so a GUI-thread reader never sees it
    // mid-assignment.
    std::lock_guard<std::mutex> lock(mutex_);
    return user_token_;
}

void Jwt_authorization::set_user_token(const std::string& token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    user_token_ = token;
}

bool Jwt_authorization::is_vip() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return is_vip_;
}

void Jwt_authorization::set_vip(bool vip)
{
    std::lock_guard<std::mutex> lock(mutex_);
    is_vip_ = vip;
}

std::string Jwt_authorization::code_id() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return code_id_;
}

void Jwt_authorization::reset_user()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        user_token_.clear();
        is_vip_ = false;
    }
    // Balance, user id and name belong to the worker thread, so they are cleared outside the lock;
    // the code id and the access token are kept.
    balance_ = 0;
    user_id_.clear();
    user_name_.clear();
}

void Jwt_authorization::reset_data()
{
    reset_user();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        code_id_.clear();
    }
    phone_number_.clear();
    // Only the flag is cleared; access_token_ keeps its old text.
    access_token_valid_ = false;
}

void Jwt_authorization::gen_new_jwt(boost::asio::yield_context yield)
{
    // Both flags are cleared first so every early return leaves a clear answer: an empty token
    // gives need_login true and valid false, an undecodable one gives both false.
    access_token_valid_ = false;
    need_login_ = false;

    const std::string token = user_token();
    if (token.empty()) {
        need_login_ = true;
        return;
    }
    // A user token that does not decode cannot be exchanged; the caller then reports that no
    // access token could be had, which asks the user to log in again.
    std::string user_id;
    try {
        user_id = token_user_id(token);
    } catch (const std::exception& e) {
        LOG(ERROR) << "gen_new_jwt: the user token does not decode, " << e.what();
        return;
    }

    Http_client::Request request{http::verb::post, global::jwt_generate_target, 11};
    request.set(http::field::host, global::jwt_generate_host);
    request.set(http::field::content_type, "application/json");
    request.set("x-authorization", keys::jwt_generate_token);
    request.body() = nlohmann::json{{"user_id", user_id}}.dump();
    request.prepare_payload();

    // One client serves all three attempts, each limited to 5 seconds.
    Http_client client(ioc_, yield, 5);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Http_client::Response response;
        boost::system::error_code ec;
        client.https_request(global::jwt_generate_host, global::jwt_generate_port, request, response, ec);
        // A transport error moves on to the next attempt; after the third the method returns with
        // valid still false.
        if (ec)
            continue;

        // A reply that is not JSON, or whose rc is not an integer, counts as a failed attempt.
        const nlohmann::json reply = nlohmann::json::parse(response.body(), nullptr, false);
        if (!reply.is_object())
            continue;
        // A missing or non-integer rc compares unequal to 0 and counts as a failed attempt.
        if (json_int_member(reply, "rc") != 0)
            continue;

        const auto jwt = reply.find("jwt");
        if (jwt != reply.end() && jwt->is_string() && !jwt->get_ref<const std::string&>().empty()) {
            access_token_ = jwt->get<std::string>();
            access_token_valid_ = true;
        }
        // A reply with rc 0 ends the loop even when its jwt is missing or empty; valid then stays
        // false and no further attempt is made.
        return;
    }
}
