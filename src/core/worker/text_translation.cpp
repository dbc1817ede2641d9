/*
 * Runs each text translation as a coroutine and leaves its results here for the GUI thread to
 * collect. spawn_translate_text stores the source under result_mutex_ and starts
 * do_translate_text. That coroutine may ask the dictionary first, then asks the translator through
 * exchange_with_translator, and may ask the dictionary again. It writes every result under the
 * same mutex, then emits when_translate_text_return. The window answers that signal by calling
 * get_trans_result, which moves the translation and a ready dictionary reply out, so a second call
 * finds them empty.
 */
#include "core/worker/text_translation.h"

#include "core/dict/data/bloom_resource.h"
#include "core/errors/error_text.h"
#include "core/config/global_conf.h"
#include "core/account/jwt_authorization.h"
#include "core/net/http_client.h"
#include "core/worker/spawn_guarded.h"
#include "core/worker/translator_exchange.h"

#include <algorithm>
#include <boost/asio/strand.hpp>
#include <easylogging++.h>

namespace net = boost::asio;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// Only these two directions count as Japanese; they never send the dictionary flag and never reach
// the dictionary.
bool is_japanese_direction(const std::string& trans_type)
{
    return trans_type == "ja2zh" || trans_type == "zh2ja";
}

// The text without leading and trailing ASCII white space; bytes of other characters stay.
std::string strip_blanks(const std::string& text)
{
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // Example: "  cat \n" gives first 2 and last 4, so substr(2, 3) is "cat"; empty or all-blank
    // text gives an empty string.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A translation that is only a punctuation mark says nothing about the text being an entry.
bool is_punctuation_only(const std::string& target)
{
    // Each mark is compared with the whole target, so a mark with anything around it does not
    // match.
    return target == "。" || target == "，" || target == "！" || target == "？";
}

}  // namespace

Text_translation::Text_translation(net::io_context& ioc, Jwt_authorization& account, QObject* parent)
    : QObject(parent), ioc_(ioc), account_(account)
{
}

void Text_translation::load_data()
{
    // Setting the flag stops do_translate_text from loading the filter again.
    load_builtin_bloom_filter(bloom_filter_);
    bloom_loaded_ = true;
}

void Text_translation::spawn_translate_text(const QString& text, const std::string& trans_type, int id)
{
    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        // The coroutine reads source_text_ only when it runs, under the same lock, so it
        // translates whatever text was stored last.
        source_text_ = text.toStdString();
    }
    // Each request runs on a fresh strand of ioc_; the lambda copies trans_type and id, but
    // captures this, so the object must outlive the coroutine.
    spawn_guarded(net::make_strand(ioc_), "do_translate_text",
                  [this, trans_type, id](net::yield_context yield) { do_translate_text(trans_type, id, yield); });
}

void Text_translation::get_trans_result(QString& translation, Dict_request_status& status, json& dict,
                                        std::string& extra)
{
    std::lock_guard<std::mutex> lock(result_mutex_);
    // After the move, clear() leaves a known empty value, so a second collection gets no
    // translation.
    translation = std::move(trans_result_);
    trans_result_.clear();
    status = dict_status_;
    // dict and extra are written only for a ready reply; for any other status the caller's values
    // stay as they were.
    if (status == dict_ready) {
        dict = std::move(dict_reply_);
        dict_reply_ = json();
        // dict_error_ is written only when a lookup's transport fails and is never cleared, so
        // this text may come from an earlier lookup.
        extra = dict_error_;
    }
}

void Text_translation::do_translate_text(const std::string& trans_type, int id, net::yield_context yield)
{
    const bool japanese = is_japanese_direction(trans_type);
    // Logs the reason and reports failure with the request's id and the text as UTF-8 bytes.
    const auto fail = [this, id](const std::string& text) {
        LOG(ERROR) << "translate text: " << text;
        emit when_translate_text_return(false, id, QByteArray::fromStdString(text));
    };

    // Only non-Japanese requests ask the translator for its dictionary flag, which the reply
    // returns as isdict.
    json body = {{"trans_type", trans_type}, {"request_id", "a11111"}};
    if (!japanese)
        body["dict"] = true;
    std::string word;
    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        trans_result_.clear();
        // Resetting the status means the later look_up check sees dict_not_requested only when
        // this request has not asked the dictionary yet.
        dict_status_ = dict_not_requested;
        body["source"] = source_text_;
        word = strip_blanks(source_text_);
    }

    // A word or a two-word phrase that may be a headword goes to the dictionary first; when it
    // answers with an entry, the page needs no translation.
    if (!bloom_loaded_)
        load_data();
    // The text must be at most two words: "ice cream" has one space and passes, "a b c" has two
    // and does not. A Bloom filter can admit words that are not entries; the dictionary then
    // refuses them and the translator is asked as usual.
    if (!japanese && std::count(word.begin(), word.end(), ' ') <= 1 && bloom_filter_.contains(word)) {
        Dict_request_status status = dict_not_requested;
        // Only a ready entry ends the request here, with the translation still empty from the
        // clear above; a failed or refused lookup falls through to the translator.
        if (do_request_dict(word, trans_type, status, yield) == dict_ready) {
            emit when_translate_text_return(true, id, {});
            return;
        }
    }

    std::string target;
    bool isdict = false;
    // at() throws when target is missing or not a string; the exchange counts that as an
    // unreadable reply. isdict is true only for the integer 1.
    const auto read = [&target, &isdict](const json& reply) {
        target = reply.at("target").get<std::string>();
        const auto dict = reply.find("isdict");
        isdict = dict != reply.end() && dict->is_number_integer() && *dict == 1;
    };
    // The translator gets 10 seconds per attempt, against 5 for the dictionary.
    const Translator_exchange exchange = exchange_with_translator(ioc_, account_, body, 10, read, yield);
    // With nobody logged in, the window is sent the login signals instead of a result signal for
    // this id.
    if (exchange.end == Translator_exchange::End::need_login) {
        emit enable_combo_transtype();
        emit need_to_login();
        return;
    }
    if (exchange.end == Translator_exchange::End::failed)
        return fail(exchange.error);

    // The translator may know the text as an entry the filter did not admit.
    bool look_up = false;
    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        trans_result_ = QString::fromStdString(target);
        // The second lookup needs all four conditions. Because the status was reset above, a first
        // lookup that failed or was refused also blocks it.
        look_up = isdict && !is_punctuation_only(target) && dict_status_ == dict_not_requested && !japanese;
    }
    if (look_up) {
        Dict_request_status status = dict_not_requested;
        // The outcome of this lookup stays in the members; the request is reported as successful
        // whether or not the dictionary answered.
        do_request_dict(word, trans_type, status, yield);
    }
    emit when_translate_text_return(true, id, {});
}

Dict_request_status Text_translation::do_request_dict(const std::string& word, const std::string& trans_type,
                                                      Dict_request_status& status, net::yield_context yield)
{
    // 11 selects HTTP/1.1.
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
    Http_client client(ioc_, yield, 5);
    Http_client::Response response;
    boost::system::error_code ec;
    client.https_request(global::dict_api_host, global::dict_api_port, request, response, ec);

    // The lock is taken only after the network call, so get_trans_result on the GUI thread never
    // waits for the dictionary.
    std::lock_guard<std::mutex> lock(result_mutex_);
    if (ec) {
        dict_status_ = dict_failed;
        dict_error_ = error_detail(ec);
        LOG(ERROR) << "dictionary request: " << dict_error_;
    } else {
        // Parsing does not throw here; text that is not JSON gives a discarded value instead.
        dict_reply_ = json::parse(response.body(), nullptr, false);
        if (dict_reply_.is_discarded()) {
            dict_reply_ = json();
            dict_status_ = dict_failed;
        } else {
            // Only an object with a numeric rc of 0 counts as ready. Any other parsed reply is
            // refused. A transport error or unparsable body counts as failed, and in the
            // unparsable case dict_error_ is left unchanged.
            const auto rc = dict_reply_.is_object() ? dict_reply_.find("rc") : dict_reply_.end();
            dict_status_ = rc != dict_reply_.end() && rc->is_number() && *rc == 0 ? dict_ready : dict_refused;
        }
    }
    // The status goes both to the out parameter and to the return value; do_translate_text uses
    // the return value.
    status = dict_status_;
    return status;
}
