#include "interpretation_session.h"

#include "../request_log.h"
#include "../scenario.h"
#include "interpretation_params.h"
#include "interpretation_script.h"

#include <boost/asio/spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

namespace {

const std::string k_route = "interpretation";
// A message whose RMS stays below this is silence (about -40 dB of full scale).
constexpr double k_voice_rms = 300.0;
// How long a stalled connection is kept before the service gives up on it.
constexpr auto k_stall_limit = std::chrono::minutes(10);

bool is_voiced(const std::string& pcm)
{
    const std::size_t n = pcm.size() / 2;
    if (n == 0)
        return false;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t s;
        std::memcpy(&s, pcm.data() + 2 * i, 2);
        sum += double(s) * s;
    }
    return std::sqrt(sum / n) >= k_voice_rms;
}

// The message's sample at `i` (16-bit little-endian); 0 past its end.
int sample_at(const std::string& pcm, std::size_t i)
{
    if (2 * i + 1 >= pcm.size())
        return 0;
    std::int16_t s;
    std::memcpy(&s, pcm.data() + 2 * i, 2);
    return s;
}

// Shared by the reading loop and the answering coroutine of one connection.
struct Session {
    Session(Server::Tls_stream& stream, int connection, Request_log& log)
        : ws(stream), connection(connection), log(log), wake(stream.get_executor()), done(stream.get_executor())
    {
    }

    double ms_since_open() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    }
    // Times as milliseconds since the handshake, and as the machine's monotonic clock (the
    // steady clock of every process here), so a client can match them with its own.
    void record(nlohmann::json event)
    {
        event["t_ms"] = std::round(ms_since_open() * 1000.0) / 1000.0;
        event["mono_ns"] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        log.write_event(connection, k_route, event);
    }

    websocket::stream<Server::Tls_stream&> ws;
    const int connection;
    Request_log& log;
    const Clock::time_point opened = Clock::now();
    long long audio_messages = 0;
    long long audio_bytes = 0;
    long long voice_bytes = 0;
    int pongs = 0;
    bool ended = false;     // the connection is gone or closed
    bool stalled = false;   // the script asked to stop reading
    bool answering = true;  // the answering coroutine still runs
    net::steady_timer wake; // the answering coroutine waits here for time or audio
    net::steady_timer done; // the reading side waits here for the answering coroutine
};

// Waits until the step is due; false when the connection ended first.
bool wait_until_due(Session& s, const Session_step& step, net::yield_context yield)
{
    const Clock::time_point since = Clock::now();
    const long long audio_base = s.audio_bytes;
    const long long voice_base = s.voice_bytes;
    for (;;) {
        if (s.ended)
            return false;
        const bool time_due = Clock::now() >= since + std::chrono::milliseconds(step.after_ms);
        const bool audio_due = s.audio_bytes - audio_base >= step.after_audio_bytes &&
                               s.voice_bytes - voice_base >= step.after_voice_bytes;
        if (time_due && audio_due)
            return true;
        // Audio arriving cancels the wait, so the time limit is the only one needed here.
        s.wake.expires_at(time_due ? Clock::time_point::max() : since + std::chrono::milliseconds(step.after_ms));
        boost::system::error_code ec;
        s.wake.async_wait(yield[ec]);
    }
}

void answer(Session& s, Session_script& script, const std::function<void(int)>& refuse_for, net::yield_context yield)
{
    while (auto step = script.next()) {
        if (!wait_until_due(s, *step, yield))
            break;
        boost::system::error_code ec;
        if (step->action == Session_action::send) {
            s.ws.text(true);
            s.ws.async_write(net::buffer(step->message), yield[ec]);
            const nlohmann::json parsed = nlohmann::json::parse(step->message, nullptr, false);
            s.record({{"event", "sent"}, {"message", parsed.is_discarded() ? nlohmann::json(step->message) : parsed}});
            if (ec)
                break;
            continue;
        }
        if (step->action == Session_action::close) {
            s.record({{"event", "close"}});
            s.ws.async_close(websocket::close_code::normal, yield[ec]);
        } else if (step->action == Session_action::drop) {
            s.record({{"event", "drop"}});
            auto& socket = beast::get_lowest_layer(s.ws);
            socket.shutdown(net::ip::tcp::socket::shutdown_both, ec);
            socket.close(ec);
            if (step->refuse_ms > 0 && refuse_for) {
                s.record({{"event", "refusing"}, {"ms", step->refuse_ms}});
                refuse_for(step->refuse_ms);
            }
        } else {
            s.record({{"event", "stall"}});
            s.stalled = true;
        }
        break;
    }
    s.answering = false;
    s.done.cancel();
}

}  // namespace

void run_interpretation_session(Server::Tls_stream& stream, const Server::Upgrade_request& upgrade, int connection,
                                int number, const Scenario& scenario, Request_log& log,
                                const std::function<void(int ms)>& refuse_for, net::yield_context yield)
{
    // The router accepted the list already; it is parsed again here for the session's language.
    const auto params = parse_subprotocols(std::string(upgrade[beast::http::field::sec_websocket_protocol]));
    if (!params)
        return;

    Session s(stream, connection, log);
    s.ws.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
        res.set(beast::http::field::server, "lanyin-service");
        res.set(beast::http::field::sec_websocket_protocol, "subprotocols");
    }));
    boost::system::error_code ec;
    s.ws.async_accept(upgrade, yield[ec]);
    if (ec) {
        s.record({{"event", "end"}, {"reason", "accept: " + ec.message()}});
        return;
    }
    s.ws.control_callback([&s](websocket::frame_type kind, beast::string_view payload) {
        if (kind == websocket::frame_type::pong) {
            ++s.pongs;
            s.record({{"event", "pong"}, {"bytes", payload.size()}});
        } else if (kind == websocket::frame_type::ping) {
            s.record({{"event", "ping"}, {"bytes", payload.size()}});
        }
    });
    s.record({{"event", "open"}, {"number", number}, {"lang", params->lang}, {"interim", params->interim}, {"vip", params->vip},
              {"skip_trans", params->skip_trans}, {"app", params->app}});

    Session_script script(connection_config(scenario.config().value("interpretation", nlohmann::json()), number),
                          *params);
    net::spawn(yield, [&s, &script, &refuse_for](net::yield_context y) { answer(s, script, refuse_for, y); });

    beast::flat_buffer buffer;
    std::string reason;
    for (;;) {
        if (s.stalled) {
            // Neither read nor answer; the client sees a service that has hung.
            net::steady_timer hang(stream.get_executor(), k_stall_limit);
            hang.async_wait(yield[ec]);
            reason = "stalled";
            break;
        }
        buffer.clear();
        s.ws.async_read(buffer, yield[ec]);
        if (ec) {
            reason = ec.message();
            break;
        }
        if (s.ws.got_binary()) {
            const std::string pcm = beast::buffers_to_string(buffer.data());
            const bool voiced = is_voiced(pcm);
            ++s.audio_messages;
            s.audio_bytes += pcm.size();
            if (voiced)
                s.voice_bytes += pcm.size();
            s.record({{"event", "audio"},
                      {"n", s.audio_messages},
                      {"bytes", pcm.size()},
                      {"voiced", voiced},
                      {"first", sample_at(pcm, 0)},
                      {"last", pcm.size() < 2 ? 0 : sample_at(pcm, pcm.size() / 2 - 1)}});
            s.wake.cancel();
        } else {
            s.record({{"event", "text"}, {"bytes", buffer.size()}});
        }
    }

    s.ended = true;
    s.wake.cancel();
    while (s.answering) {
        s.done.expires_at(Clock::time_point::max());
        s.done.async_wait(yield[ec]);
    }
    s.record({{"event", "end"},
              {"reason", reason},
              {"audio_messages", s.audio_messages},
              {"audio_bytes", s.audio_bytes},
              {"voice_bytes", s.voice_bytes},
              {"pongs", s.pongs}});
}

}  // namespace service
