/*
 * Sends one JSON body to the translator and classifies how the exchange ended. Each pass of the
 * loop makes sure there is an access token, reads the user id from it, sends the body and judges
 * the reply. The loop ends through its returns: a third transport error, a third unreadable reply,
 * or a refused token on the third attempt becomes a failure. read is called only for replies whose
 * rc is 0, and an exception from it counts like an unreadable reply.
 */
#include "core/worker/translator_exchange.h"

#include "core/errors/error_text.h"
#include "core/errors/json_error_text.h"
#include "core/config/global_conf.h"
#include "core/account/jwt_authorization.h"
#include "core/net/http_client.h"

#include <boost/beast/http.hpp>
#include <stdexcept>

namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// Only ASCII letters are lowered, so "Token Expired" matches; other bytes, including UTF-8 ones,
// are left as they are.
std::string ascii_lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

Translator_exchange failure(std::string text)
{
    return {Translator_exchange::End::failed, std::move(text)};
}

}  // namespace

Translator_exchange exchange_with_translator(boost::asio::io_context& ioc, Jwt_authorization& account, json body,
                                             int timeout_seconds, const std::function<void(const json&)>& read,
                                             boost::asio::yield_context yield)
{
    // One client, with its timeout, serves every attempt of this exchange.
    Http_client client(ioc, yield, timeout_seconds);
    Http_client::Request request{http::verb::post, global::translator_target, 11};
    request.set(http::field::host, global::translator_host);
    request.set(http::field::content_type, "application/json");

    // attempt starts at 1. Example for transport errors: attempts 1 and 2 continue and attempt 3
    // returns the failure, so at most three requests are sent.
    for (int attempt = 1;; ++attempt) {
        // An access token first: a new one when the last was refused or there was none.
        if (!account.access_token_valid()) {
            // After a refresh, need_login takes precedence: it ends the exchange with nothing
            // sent. A token that is still invalid after the refresh is a failure.
            account.gen_new_jwt(yield);
            if (account.need_login())
                return {Translator_exchange::End::need_login, {}};
            if (!account.access_token_valid())
                return failure("获取令牌错误, 请重新登录后重试");
        }
        std::string user_id;
        try {
            // An exception from reading the token becomes the failure text; an empty id is a
            // failure too.
            user_id = token_user_id(account.access_token());
        } catch (const std::exception& e) {
            return failure(e.what());
        }
        if (user_id.empty())
            return failure("不能获取用户id, 请重新登录后重试");

        // body is a by-value parameter, so the id changes only this copy. It is set again on each
        // attempt because a refused token may have been replaced.
        body["user_id"] = user_id;
        request.body() = body.dump();
        // set() replaces the header, so a retry carries the new token.
        request.set("T-Authorization", account.access_token());
        request.prepare_payload();
        Http_client::Response response;
        boost::system::error_code ec;
        client.https_request(global::translator_host, global::translator_port, request, response, ec);
        if (ec) {
            if (attempt > 2)
                return failure(error_detail(ec));
            continue;
        }

        try {
            // This parse throws on text that is not JSON; the catch below treats that as an
            // unreadable reply.
            const json reply = json::parse(response.body());
            if (!reply.is_object())
                throw std::invalid_argument("the translator's reply is not a JSON object");
            const auto rc = reply.find("rc");
            // A missing, non-numeric or nonzero rc is an error. Its message is used when it is a
            // string, and a fixed text otherwise.
            if (rc == reply.end() || !rc->is_number() || *rc != 0) {
                const auto message = reply.find("message");
                const bool has_message = message != reply.end() && message->is_string();
                const std::string text = has_message ? message->get<std::string>() : "未知翻译错误";
                // A refused access token is replaced and the request made again.
                bool refused = false;
                // The expired-token message always counts as a refusal. auth_code -3 counts only
                // while the token is still held as valid.
                if (has_message && ascii_lower(text) == "token expired") {
                    refused = true;
                } else if (account.access_token_valid()) {
                    const auto auth_code = reply.find("auth_code");
                    refused = auth_code != reply.end() && auth_code->is_number_integer() && *auth_code == -3;
                }
                if (refused)
                    account.invalidate_access_token();
                // A refusal on attempt 1 or 2 retries with a new token. On attempt 3 it fails, but
                // the token stays invalidated, so the next exchange fetches a new one.
                if (refused && attempt <= 2)
                    continue;
                return failure(text);
            }
            read(reply);
        } catch (const std::exception& e) {
            // Parse errors and exceptions from read retry on attempts 1 and 2; the third becomes a
            // failure with json_error_text's wording.
            if (attempt < 3)
                continue;
            return failure(json_error_text(e));
        }
        return {Translator_exchange::End::answered, {}};
    }
}
