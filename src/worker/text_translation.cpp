/*
 * Translates text for the page on the io_context. spawn_translate_text stores the source under a
 * mutex and starts a coroutine on a new strand. The coroutine may first ask the dictionary, then
 * posts to the translator with an access token and retries on network errors and refused tokens.
 * Results stay in mutex-guarded members and are announced by when_translate_text_return;
 * get_trans_result moves them out. The source text is read from the shared member when the
 * coroutine starts, not when it is spawned.
 */
#include "worker/text_translation.h"

#include "dict/bloom_resource.h"
#include "errors/error_text.h"
#include "errors/json_error_text.h"
#include "global_conf.h"
#include "jwt_authorization.h"
#include "net/http_client.h"
#include "spawn_guarded.h"

#include <algorithm>
#include <boost/asio/strand.hpp>
#include <easylogging++.h>

namespace net = boost::asio;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

bool is_japanese_direction(const std::string& trans_type)
{
    // Japanese directions skip the dictionary entirely: no dict flag, no filter check and no
    // lookup afterwards.
    return trans_type == "ja2zh" || trans_type == "zh2ja";
}

// The text without leading and trailing ASCII white space; bytes of other characters stay.
std::string strip_blanks(const std::string& text)
{
    // For example, "  apple \n" becomes "apple", and a text made only of blanks becomes an empty
    // string.
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string ascii_lower(std::string s)
{
    // Only A to Z change, so the bytes of UTF-8 characters, which are never in that range, pass
    // through untouched.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A translation that is only a punctuation mark says nothing about the text being an entry.
bool is_punctuation_only(const std::string& target)
{
    // Only these four full-width marks count as punctuation.
    return target == "。" || target == "，" || target == "！" || target == "？";
}

}  // namespace

Text_translation::Text_translation(net::io_context& ioc, Jwt_authorization& account, QObject* parent)
    : QObject(parent), ioc_(ioc), account_(account)
{
}

void Text_translation::load_data()
{
    // Fills the filter that decides which words go to the dictionary before the translator.
    load_builtin_bloom_filter(bloom_filter_);
}

void Text_translation::spawn_translate_text(const QString& text, const std::string& trans_type, int id)
{
    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        source_text_ = text.toStdString();
    }
    // Each request gets its own strand, so separate requests do not wait for one another.
    spawn_guarded(net::make_strand(ioc_), "do_translate_text",
                  [this, trans_type, id](net::yield_context yield) { do_translate_text(trans_type, id, yield); });
}

void Text_translation::get_trans_result(QString& translation, Dict_request_status& status, json& dict,
                                        std::string& extra)
{
    std::lock_guard<std::mutex> lock(result_mutex_);
    // The translation is moved out and cleared, so a second call gets an empty string. The
    // dictionary reply and the error text are handed over only when the status is dict_ready;
    // otherwise dict and extra are left untouched.
    translation = std::move(trans_result_);
    trans_result_.clear();
    status = dict_status_;
    if (status == dict_ready) {
        dict = std::move(dict_reply_);
        dict_reply_ = json();
        extra = dict_error_;
    }
}

void Text_translation::do_translate_text(const std::string& trans_type, int id, net::yield_context yield)
{
    const bool japanese = is_japanese_direction(trans_type);
    // Each failure is logged and reported with the request's id, the message carried as bytes.
    const auto fail = [this, id](const std::string& text) {
        LOG(ERROR) << "translate text: " << text;
        emit when_translate_text_return(false, id, QByteArray::fromStdString(text));
    };

    json body = {{"trans_type", trans_type}, {"request_id", "a11111"}};
    // The dict member is sent only for non-Japanese directions.
    if (!japanese)
        body["dict"] = true;
    std::string word;
    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        // The result and the dictionary status are reset under the lock, so get_trans_result
        // during this request does not see the previous request's values.
        trans_result_.clear();
        dict_status_ = dict_not_requested;
        body["source"] = source_text_;
        word = strip_blanks(source_text_);
    }

    // A word or a two-word phrase that may be a headword goes to the dictionary first; when it
    // answers with an entry, the page needs no translation.
    if (!japanese && std::count(word.begin(), word.end(), ' ') <= 1 && bloom_filter_.contains(word)) {
        Dict_request_status status = dict_not_requested;
        // For example, "hello world" (one space) passes the count and "a b c" (two) does not. Only
        // a dict_ready answer ends the request early, reporting success with an empty translation.
        if (do_request_dict(word, trans_type, status, yield) == dict_ready) {
            emit when_translate_text_return(true, id, {});
            return;
        }
    }

    // One client and one request serve all attempts; only the body and the token header are set
    // again on each try.
    Http_client client(ioc_, yield, 10);
    Http_client::Request request{http::verb::post, global::translator_target, 11};
    request.set(http::field::host, global::translator_host);
    request.set(http::field::content_type, "application/json");

    // At most three attempts are made. Network errors and unreadable replies are retried until the
    // third attempt fails, and a refused token is retried after attempts 1 and 2. For example, a
    // network error, then a refused token, then success takes three attempts.
    for (int attempt = 1;; ++attempt) {
        // An access token first: a new one when the last was refused or there was none.
        if (!account_.access_token_valid()) {
            account_.gen_new_jwt(yield);
            // When a new token needs a login, the direction combo is enabled again and a login is
            // asked for; no failure is emitted.
            if (account_.need_login()) {
                emit enable_combo_transtype();
                emit need_to_login();
                return;
            }
            if (!account_.access_token_valid())
                return fail("获取令牌错误, 请重新登录后重试");
        }
        std::string user_id;
        try {
            // A token that token_user_id cannot read ends the request as a failure without a
            // retry.
            user_id = token_user_id(account_.access_token());
        } catch (const std::exception& e) {
            return fail(e.what());
        }
        if (user_id.empty())
            return fail("不能获取用户id, 请重新登录后重试");

        body["user_id"] = user_id;
        request.body() = body.dump();
        request.set("T-Authorization", account_.access_token());
        request.prepare_payload();
        Http_client::Response response;
        boost::system::error_code ec;
        client.https_request(global::translator_host, global::translator_port, request, response, ec);
        if (ec) {
            if (attempt > 2)
                return fail(error_detail(ec));
            continue;
        }

        std::string target;
        bool isdict = false;
        try {
            const json reply = json::parse(response.body());
            if (!reply.is_object())
                throw std::invalid_argument("the translator's reply is not a JSON object");
            const auto rc = reply.find("rc");
            // Any reply without rc equal to 0 is an error; its message becomes the failure text
            // when it is a string.
            if (rc == reply.end() || !rc->is_number() || *rc != 0) {
                const auto message = reply.find("message");
                const bool has_message = message != reply.end() && message->is_string();
                const std::string text = has_message ? message->get<std::string>() : "未知翻译错误";
                // A refused access token is replaced and the request made again.
                bool refused = false;
                // The match ignores case, so "Token Expired" counts as a refusal.
                if (has_message && ascii_lower(text) == "token expired") {
                    refused = true;
                } else if (account_.access_token_valid()) {
                    // An auth_code of -3 counts as a refusal only while the current token still
                    // counts as valid.
                    const auto auth_code = reply.find("auth_code");
                    refused = auth_code != reply.end() && auth_code->is_number_integer() && *auth_code == -3;
                }
                if (refused)
                    account_.invalidate_access_token();
                if (refused && attempt <= 2)
                    continue;
                return fail(text);
            }
            // A missing or non-string target throws, and is then retried like an unreadable reply.
            target = reply.at("target").get<std::string>();
            const auto dict = reply.find("isdict");
            isdict = dict != reply.end() && dict->is_number_integer() && *dict == 1;
        } catch (const std::exception& e) {
            if (attempt < 3)
                continue;
            return fail(json_error_text(e));
        }

        // The translator may know the text as an entry the filter did not admit.
        bool look_up = false;
        {
            std::lock_guard<std::mutex> lock(result_mutex_);
            trans_result_ = QString::fromStdString(target);
            // A lookup follows only when the translator flags an entry, the target is more than a
            // lone punctuation mark, no dictionary request was made earlier in this request, and
            // the direction is not Japanese.
            look_up = isdict && !is_punctuation_only(target) && dict_status_ == dict_not_requested && !japanese;
        }
        if (look_up) {
            Dict_request_status status = dict_not_requested;
            // The result is not checked: the status stays for get_trans_result, and the
            // translation is reported as done either way.
            do_request_dict(word, trans_type, status, yield);
        }
        emit when_translate_text_return(true, id, {});
        return;
    }
}

Dict_request_status Text_translation::do_request_dict(const std::string& word, const std::string& trans_type,
                                                      Dict_request_status& status, net::yield_context yield)
{
    Http_client::Request request{http::verb::post, global::dict_api_target, 11};
    request.set(http::field::host, global::dict_api_host);
    request.set(http::field::content_type, "application/json");
    request.set("x-authorization", keys::dict_api_x_authorization);
    request.body() = json{{"request_id", "a11111"},
                          {"source", word},
                          {"trans_type", trans_type},
                          {"dict_source", "rerivevuv"},
                          {"detailed", true}}
                         .dump();
    request.prepare_payload();
    // This client has its own time limit, 5 against the translator's 10.
    Http_client client(ioc_, yield, 5);
    Http_client::Response response;
    boost::system::error_code ec;
    client.https_request(global::dict_api_host, global::dict_api_port, request, response, ec);

    // The lock is taken only after the network call, so get_trans_result is not held up while the
    // dictionary answers.
    std::lock_guard<std::mutex> lock(result_mutex_);
    if (ec) {
        dict_status_ = dict_failed;
        dict_error_ = error_detail(ec);
        LOG(ERROR) << "dictionary request: " << dict_error_;
    } else {
        // The parse throws nothing. A body that is not JSON gives dict_failed with an empty reply,
        // while valid JSON without rc equal to 0 gives dict_refused.
        dict_reply_ = json::parse(response.body(), nullptr, false);
        if (dict_reply_.is_discarded()) {
            dict_reply_ = json();
            dict_status_ = dict_failed;
        } else {
            const auto rc = dict_reply_.is_object() ? dict_reply_.find("rc") : dict_reply_.end();
            dict_status_ = rc != dict_reply_.end() && rc->is_number() && *rc == 0 ? dict_ready : dict_refused;
        }
    }
    // The status is both written to the out parameter and returned.
    status = dict_status_;
    return status;
}
