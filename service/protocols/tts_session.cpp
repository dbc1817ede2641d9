/*
 * Serves one text-to-speech WebSocket conversation after the handshake was accepted.
 * run_tts_session accepts the upgrade, reads a single request frame and checks it with
 * read_request_frame. It then takes the first matching scripted step from Tts_sessions, produces
 * the MP3 on the speech threads through synthesise, and sends it in Base64 chunks, or sends an
 * error or raw frame instead. Finally it reads until the client closes. Each step is consumed by
 * the request that matches it. Every logged event carries t_ms, the milliseconds since the session
 * began.
 */
#include "tts_session.h"

#include "../crypto.h"
#include "../request_log.h"
#include "../scenario.h"
#include "tts_speech.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// The route name under which this session's events go into the request record.
const std::string k_route = "tts";

// Error codes in the style of the real service; the client only tells 0 from the rest.
constexpr long long k_malformed_request = 10160;
constexpr long long k_bad_app_id = 10313;
constexpr long long k_unsupported_audio = 10163;
constexpr long long k_unknown_voice = 11200;
constexpr long long k_empty_text = 10109;
constexpr long long k_engine_error = 10700;

// Absent fields leave a step that matches any text, waits 0 ms, scripts no error and sends no raw
// frame. Its drop_after_chunks of -1 never equals a chunk count, so it never drops. A non-string
// "text" or "raw" throws from get.
Tts_step parse_step(const nlohmann::json& j)
{
    if (!j.is_object())
        throw std::invalid_argument("a \"tts\" session step must be an object");
    Tts_step step;
    if (j.contains("text"))
        step.text = j.at("text").get<std::string>();
    step.delay_ms = j.value("delay_ms", 0);
    step.code = j.value("code", 0LL);
    step.message = j.value("message", std::string("scripted error"));
    if (j.contains("raw"))
        step.raw = j.at("raw").get<std::string>();
    step.drop_after_chunks = j.value("drop_after_chunks", -1);
    return step;
}

struct Request_frame {
    long long error = 0;  // non-zero: the reply's code
    std::string error_message;
    std::string text;
    std::string vcn;
    nlohmann::json summary;  // what the request record shows
};

std::string string_at(const nlohmann::json& j, const char* object, const char* member)
{
    auto o = j.find(object);
    if (o == j.end() || !o->is_object())
        return {};
    auto m = o->find(member);
    return m != o->end() && m->is_string() ? m->get<std::string>() : std::string();
}

// Checks run in a fixed order: app id, then text, status and tte, then aue, voice and empty text.
// The first failure sets the error, and `text` is filled only when all checks pass. An empty
// configured app id is not checked and shows as "" in the summary.
Request_frame read_request_frame(const std::string& message, const std::string& app_id)
{
    Request_frame f;
    const nlohmann::json j = nlohmann::json::parse(message, nullptr, false);
    if (!j.is_object()) {
        f.error = k_malformed_request;
        f.error_message = "request is not a JSON object";
        f.summary = {{"bytes", message.size()}};
        return f;
    }
    const auto data = j.value("data", nlohmann::json::object());
    const auto business = j.value("business", nlohmann::json::object());
    f.vcn = string_at(j, "business", "vcn");
    const std::string sent_app_id = string_at(j, "common", "app_id");
    // A text that is not valid Base64 yields no value. It is then reported as malformed and logged
    // as an empty text.
    const auto text = base64_decode(string_at(j, "data", "text"));
    f.summary = {{"app_id", app_id.empty() ? "" : sent_app_id == app_id ? "ok" : "refused"},
                 {"aue", string_at(j, "business", "aue")},
                 {"auf", string_at(j, "business", "auf")},
                 {"tte", string_at(j, "business", "tte")},
                 {"vcn", f.vcn},
                 {"sfl", business.is_object() ? business.value("sfl", nlohmann::json()) : nlohmann::json()},
                 {"status", data.is_object() ? data.value("status", nlohmann::json()) : nlohmann::json()},
                 {"text", text ? *text : std::string()}};

    if (!app_id.empty() && sent_app_id != app_id) {
        f.error = k_bad_app_id;
        f.error_message = "invalid app_id";
    } else if (!text || f.summary["status"] != 2 || f.summary["tte"] != "utf8") {
        f.error = k_malformed_request;
        f.error_message = "data.text must be the whole UTF-8 text in Base64 with status 2";
    } else if (f.summary["aue"] != "lame") {
        f.error = k_unsupported_audio;
        f.error_message = "only aue \"lame\" (MP3) is offered";
    } else if (espeak_voice_for(f.vcn).empty()) {
        f.error = k_unknown_voice;
        f.error_message = "unknown vcn";
    } else if (text->empty()) {
        f.error = k_empty_text;
        f.error_message = "text is empty";
    } else {
        f.text = *text;
    }
    return f;
}

// Runs the speech programs on the service's speech threads and waits without blocking the loop.
std::optional<std::string> synthesise(Tts_sessions& sessions, const std::string& text, const std::string& voice,
                                      const net::any_io_executor& loop, net::yield_context yield)
{
    // The result and the timer are held by shared pointers, so both posted handlers keep them
    // alive until the last one has run.
    struct Result {
        std::optional<std::string> mp3;
        bool done = false;
    };
    auto result = std::make_shared<Result>();
    // The timer never expires on its own. Only the cancel() after the result arrives ends the
    // wait.
    auto wake = std::make_shared<net::steady_timer>(loop, net::steady_timer::time_point::max());
    net::post(sessions.speech_threads(), [result, wake, text, voice] {
        // Runs on a speech thread so the loop keeps serving other connections meanwhile.
        auto mp3 = synthesise_mp3(text, voice);
        // Back on the loop's thread, where the session reads the result.
        net::post(wake->get_executor(), [result, wake, mp3 = std::move(mp3)]() mutable {
            result->mp3 = std::move(mp3);
            result->done = true;
            wake->cancel();
        });
    });
    boost::system::error_code ec;
    // done is written on the loop's thread, so the coroutine reads it without locking. If the
    // result arrived before the wait began, the loop does not wait at all.
    while (!result->done)
        wake->async_wait(yield[ec]);
    return std::move(result->mp3);
}

}  // namespace

// chunks defaults to 4 and must be at least 1 because run_tts_session divides the MP3 size by it.
// chunk_interval_ms defaults to 0.
Tts_sessions::Tts_sessions(const Scenario& scenario) : app_id_(scenario.credential("xf_tts_appid"))
{
    const nlohmann::json config = scenario.get<nlohmann::json>("tts", nlohmann::json::object());
    if (!config.is_object())
        throw std::invalid_argument("\"tts\" must be an object");
    chunks_ = config.value("chunks", 4);
    if (chunks_ < 1)
        throw std::invalid_argument("\"tts\".\"chunks\" must be at least 1");
    chunk_interval_ms_ = config.value("chunk_interval_ms", 0);
    if (auto it = config.find("sessions"); it != config.end()) {
        if (!it->is_array())
            throw std::invalid_argument("\"tts\".\"sessions\" must be a list");
        for (const auto& step : *it)
            steps_.push_back(parse_step(step));
    }
}

std::optional<Tts_step> Tts_sessions::next_step(const std::string& text)
{
    // Steps are tried in list order. A step without text matches any request, and the matched step
    // is removed so it serves only once.
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if (it->text && *it->text != text)
            continue;
        Tts_step step = std::move(*it);
        steps_.erase(it);
        return step;
    }
    return std::nullopt;
}

void run_tts_session(Server::Tls_stream& stream, const Server::Upgrade_request& upgrade, int connection,
                     Tts_sessions& sessions, Request_log& log, net::yield_context yield)
{
    const auto opened = std::chrono::steady_clock::now();
    // Each event is stamped with the milliseconds since the session opened before it is written.
    auto record = [&](nlohmann::json event) {
        event["t_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
        log.write_event(connection, k_route, event);
    };
    websocket::stream<Server::Tls_stream&> ws(stream);
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(beast::http::field::server, "lanyin-service"); }));
    boost::system::error_code ec;
    ws.async_accept(upgrade, yield[ec]);
    if (ec) {
        record({{"event", "end"}, {"reason", "accept: " + ec.message()}});
        return;
    }

    // Collects the chunk count, the speech size and hash, and the reason. It is written once,
    // after the conversation ends.
    nlohmann::json end = {{"event", "end"}, {"chunks", 0}};
    // For example, connection 7 gets the sid "tts7@lanyin-service".
    const std::string sid = "tts" + std::to_string(connection) + "@lanyin-service";
    auto reply = [&](const nlohmann::json& message) {
        ws.text(true);
        ws.async_write(net::buffer(message.dump()), yield[ec]);
        return !ec;
    };
    auto wait = [&](int ms) {
        net::steady_timer timer(stream.get_executor(), std::chrono::milliseconds(ms));
        boost::system::error_code ignored;
        timer.async_wait(yield[ignored]);
    };

    // An immediately called lambda, so every early return still falls through to the close-reading
    // loop and the final end record.
    [&] {
        // One request frame with the whole text.
        beast::flat_buffer buffer;
        ws.async_read(buffer, yield[ec]);
        if (ec)
            return;
        const Request_frame request = read_request_frame(beast::buffers_to_string(buffer.data()), sessions.app_id());
        nlohmann::json seen = request.summary;
        seen["event"] = "request";
        record(seen);

        // Without a matching step, a default step applies: no delay, no scripted code, no raw
        // frame.
        const Tts_step step = sessions.next_step(request.text).value_or(Tts_step());
        if (step.delay_ms > 0)
            wait(step.delay_ms);
        // A raw step's text goes out as it is, in place of any answer. A write error stays in ec,
        // so the reading loop below is skipped.
        if (step.raw) {
            ws.text(true);
            ws.async_write(net::buffer(*step.raw), yield[ec]);
            record({{"event", "sent_raw"}, {"bytes", step.raw->size()}});
            return;
        }
        // A scripted non-zero code overrides the request's own verdict, so a valid request can be
        // failed. A step with code 0 lets the request's error show.
        long long code = step.code ? step.code : request.error;
        std::string message = step.code ? step.message : request.error_message;
        std::optional<std::string> mp3;
        if (code == 0) {
            mp3 = synthesise(sessions, request.text, espeak_voice_for(request.vcn), stream.get_executor(), yield);
            if (!mp3) {
                code = k_engine_error;
                message = "speech engine failed";
            }
        }
        if (code != 0) {
            record({{"event", "error"}, {"code", code}, {"message", message}});
            reply({{"code", code}, {"message", message}, {"sid", sid}});
            return;
        }

        // The MP3 in several Base64 chunks; status 1 on all but the last, which has status 2.
        end["speech_bytes"] = mp3->size();
        end["speech_sha256"] = sha256_hex(*mp3);
        // Ceiling division: a 10-byte MP3 in 4 chunks uses 3-byte pieces at offsets 0, 3, 6 and 9.
        // A 5-byte MP3 gives 2-byte pieces, so only 3 chunks go out.
        const std::size_t size = (mp3->size() + sessions.chunks() - 1) / sessions.chunks();
        int sent = 0;
        for (std::size_t at = 0; at < mp3->size(); at += size) {
            // With drop_after_chunks N, N chunks are sent and the TCP connection is then closed
            // without a close frame. A value of 0 drops before any audio.
            if (sent == step.drop_after_chunks) {
                record({{"event", "drop"}});
                auto& socket = beast::get_lowest_layer(ws);
                socket.shutdown(net::ip::tcp::socket::shutdown_both, ec);
                socket.close(ec);
                return;
            }
            // There is no pause before the first chunk, only between chunks.
            if (sent > 0 && sessions.chunk_interval_ms() > 0)
                wait(sessions.chunk_interval_ms());
            // The chunk that reaches the end of the MP3 is the last one and carries status 2.
            const bool last = at + size >= mp3->size();
            const nlohmann::json frame = {
                {"code", 0},
                {"message", "success"},
                {"sid", sid},
                {"data", {{"audio", base64_encode(mp3->substr(at, size))}, {"status", last ? 2 : 1}, {"ced", std::to_string(at + size)}}}};
            if (!reply(frame))
                return;
            // Counts only frames that were written successfully.
            end["chunks"] = ++sent;
        }
    }();

    // The client ends the conversation; its close frame tells how.
    beast::flat_buffer rest;
    // Reads and discards until an error or a close. An error already set by a failed write or a
    // drop skips the loop entirely.
    while (!ec && ws.is_open()) {
        rest.clear();
        ws.async_read(rest, yield[ec]);
    }
    end["reason"] = ec ? ec.message() : "closed";
    // The close code appears only when the client's close frame carried one.
    if (ws.reason().code != websocket::close_code::none)
        end["close_code"] = static_cast<int>(ws.reason().code);
    record(end);
}

}  // namespace service
