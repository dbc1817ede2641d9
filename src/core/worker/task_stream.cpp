// The interpretation task's network side: the stream coroutine that connects and sends the
// audio, the reading coroutine that routes the results, and the keep-alive.
#include "core/worker/interpretation_task.h"

#include "core/errors/error_text.h"
#include "core/errors/subtitle_app_err.h"
#include "core/config/global_conf.h"
#include "core/net/time_watcher.h"
#include "core/net/tls_stream.h"
#include "core/text/json_int.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <easylogging++.h>
#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <optional>
#include <stdexcept>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// The task's parameters travel as the WebSocket subprotocol list. It holds the user token, so
// it is never logged.
std::string subprotocol_list(const Mode_row* row, const Task_settings& s)
{
    // An unknown mode is passed on by name.
    const std::string& mode = s.trans_type;
    std::string list = "subprotocols";
    list += ",lang#" + (row ? std::string(row->service_lang) : mode);
    list += row && row->continuous ? ",if_interim_results#true" : ",if_interim_results#false";
    list += ",trans_interval#6";
    list += ",token#" + s.user_token;
    list += s.vip ? ",vip#1" : ",vip#0";
    list += ",app#" + global::app_name;
    if (s.skip_trans)
        list += ",skip-trans#true";
    return list;
}

// Whether a failed step of the set-up met the network rather than the service: a reset, a closed
// or unreachable connection, a time-out. Those pass; a certificate that does not check out or an
// answer other than the upgrade is the service (or someone in its place) saying no.
bool is_network_error(const boost::system::error_code& ec)
{
    const auto& category = ec.category();
    if (category == boost::system::system_category() || category == boost::system::generic_category() ||
        category == net::error::get_misc_category() || category == net::error::get_netdb_category())
        return true;
#ifdef SSL_R_UNEXPECTED_EOF_WHILE_READING
    // OpenSSL 3 reports a peer that went away mid-handshake as its own error.
    if (category == net::error::get_ssl_category() && ERR_GET_REASON(ec.value()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
        return true;
#endif
    return ec == net::ssl::error::stream_truncated || ec == beast::http::error::end_of_stream ||
           ec == beast::http::error::partial_message || ec == beast::error::timeout;
}

}  // namespace

std::chrono::steady_clock::duration Interpretation_task::connect_timeout()
{
    // A day is beyond any sensible setting and keeps the conversion in range.
    const double seconds = std::min(double(global::interpreter_connect_timeout), 86400.0);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

void Interpretation_task::do_write(std::shared_ptr<platform::Audio_device> device, net::yield_context yield)
{
    auto ws = ws_stream;
    const Connect_outcome first = connect_stream(*ws, connect_timeout(), yield);
    if (first.connected) {
        // Streaming: the results, the keep-alive, the audio and the subtitles. Each part counts
        // as running from its spawn, so an early end of another part cannot report the task
        // finished before it has even begun.
        spawn_connection_parts(ws, connection_);
        start_loopback_capture(device);
        start_subtitle_pacing();
        // A connection that breaks is replaced while capture and pacing run on.
        while (send_audio(*ws, connection_, yield) && resume_stream(ws, yield)) {
        }
    } else if (!stop_requested) {
        // The first connection has never worked: nothing to resume, the user hears at once.
        set_exit_err(first.failure);
    }

    // Say goodbye. After a teardown the socket is already closed and this fails at once.
    boost::system::error_code ignored;
    ws_stream->close(websocket::close_code::normal, ignored);
}

Interpretation_task::Connect_outcome Interpretation_task::connect_stream(Ws_stream& ws,
                                                                         std::chrono::steady_clock::duration limit,
                                                                         net::yield_context yield)
{
    boost::system::error_code ec;

    // One deadline for the whole set-up: a host that accepts and then stays silent must not keep
    // the task connecting for ever. When it passes, the step that waits fails with a time-out,
    // just as if the service had refused there.
    Time_watcher deadline(ioc_, yield, limit, [this, &ws] {
        resolver.cancel();
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).close(ignored);
    });
    const auto detail = [&] { return error_detail(deadline.timed_out() ? net::error::timed_out : ec); };
    const auto failed = [&](bool transient, std::string text) {
        return Connect_outcome{false, transient, std::move(text)};
    };

    // Look up the service. Nothing is open yet, so a stop or a failure here just ends.
    const auto endpoints = resolver.async_resolve(global::interpreter_host, global::interpreter_port, yield[ec]);
    if (stop_requested)
        return {};
    if (ec || deadline.timed_out())
        return failed(true, "解析域名出错, 详细信息: " + detail() + ", 请检查你的网络");

    // Connect to the first endpoint that answers.
    net::async_connect(beast::get_lowest_layer(ws), endpoints, yield[ec]);
    if (stop_requested)
        return {};
    if (ec || deadline.timed_out())
        return failed(true, "网络连接出错, 详细信息: " + detail() + ", 请检查你的网络");

    // TLS: the service must prove it is the configured host.
    prepare_tls_stream(ws.next_layer(), global::interpreter_host, ec);
    if (!ec)
        ws.next_layer().async_handshake(net::ssl::stream_base::client, yield[ec]);
    if (stop_requested)
        return {};
    if (ec || deadline.timed_out())
        return failed(deadline.timed_out() || is_network_error(ec), "网络连接出错, 详细信息: xf ssl handshake, " + detail());

    // WebSocket handshake with the task's parameters, the same on every connection of the task.
    // A refusal explains itself in the response body, which is what the user gets to see.
    const std::string protocols = subprotocol_list(mode_, settings_);
    const std::string audio_src = settings_.use_system_audio ? "system" : "microphone";
    ws.set_option(websocket::stream_base::decorator([protocols, audio_src](websocket::request_type& req) {
        req.set(beast::http::field::sec_websocket_protocol, protocols);
        req.set("audio-src", audio_src);
    }));
    websocket::response_type response;
    ws.async_handshake(response, global::interpreter_host, global::interpreter_target, yield[ec]);
    if (stop_requested)
        return {};
    if (deadline.timed_out())
        return failed(true, "与服务器握手出错, 详细信息: " + detail());
    if (ec)
        return failed(is_network_error(ec), "与服务器握手出错, 详细信息: " + response.body());

    // A service that has sent nothing for a keep-alive interval gets a ping; one that does not
    // answer within the next interval has hung, and reading fails with a time-out. (The library
    // pings at half its idle time and gives up at the whole.)
    websocket::stream_base::timeout idle{};
    idle.handshake_timeout = websocket::stream_base::none();
    idle.idle_timeout = std::chrono::milliseconds(2LL * settings_.pong_interval_ms);
    idle.keep_alive_pings = true;
    ws.set_option(idle);
    return Connect_outcome{true, false, {}};
}

void Interpretation_task::offer_audio()
{
    if (awaiting_audio_ && pending_samples.size() >= message_samples)
        send_timer.cancel();
}

bool Interpretation_task::send_audio(Ws_stream& ws, unsigned connection, net::yield_context yield)
{
    boost::system::error_code ec;

    // A message goes out as soon as capture has made up its 1600 samples, so the pace is the
    // sound server's: one message per 100 ms of audio. Writes never overlap; what piled up
    // during a slow write goes out right after it, message by message.
    for (;;) {
        if (pending_samples.size() < message_samples) {
            // Capture wakes us (offer_audio) once a message is pending.
            awaiting_audio_ = true;
            send_timer.expires_at(std::chrono::steady_clock::time_point::max());
            send_timer.async_wait(yield[ec]);
            awaiting_audio_ = false;
            if (stop_requested)
                return false;
            // The reading or the keep-alive found the connection broken and woke us.
            if (broken_)
                return true;
            if (ec && ec != net::error::operation_aborted) {
                set_exit_err("等待音频流时出错, 详细信息: async_wait1, " + error_detail(ec));
                return false;
            }
            continue;
        }

        // The two vectors trade places, so the message itself is never copied and neither vector
        // reallocates in steady state; only what came after its 1600 samples (less than a
        // packet's worth, as a rule) goes back to pending_samples.
        std::swap(pending_samples, sending_samples);
        pending_samples.assign(sending_samples.begin() + message_samples, sending_samples.end());
        sending_samples.resize(message_samples);
        // 16-bit little-endian PCM is the samples' own layout on the platforms we build for.
        ws.async_write(net::buffer(sending_samples.data(), sending_samples.size() * sizeof(std::int16_t)), yield[ec]);
        if (stop_requested)
            return false;
        if (broken_)
            return true;
        if (ec)
            return connection_broke(connection, "向服务器发送数据出错, 详细信息: " + error_detail(ec) +
                                                    ", 请检查你的网络");
    }
}

bool Interpretation_task::do_read(std::shared_ptr<Ws_stream> ws, unsigned connection, net::yield_context yield)
{
    // Each connection reads into its own buffer: a reading of a broken connection may still be
    // winding down when the next one starts.
    beast::flat_buffer read_buffer;

    for (;;) {
        boost::system::error_code ec;
        read_buffer.clear();
        ws->async_read(read_buffer, yield[ec]);
        if (stop_requested)
            return false;
        if (ec) {
            const std::string failure = "网络连接已关闭, 可能是因为较长时间没有语音数据, 服务器关闭了连接, "
                                        "也可能是网络不通, 请重新开始, 详细信息: " +
                                        error_detail(ec);
            // A closing handshake is the service ending the stream on purpose, not a network
            // that failed: the task ends.
            if (ec == websocket::error::closed) {
                set_exit_err(failure);
                return false;
            }
            return connection_broke(connection, failure);
        }

        // A result that does not parse or has members of the wrong kind is skipped; the task
        // goes on with the next one.
        try {
            const nlohmann::json result = nlohmann::json::parse(beast::buffers_to_string(read_buffer.data()));

            const auto to_close = result.find("to_close");
            if (to_close != result.end() && to_close->is_boolean() && to_close->get<bool>()) {
                const auto msg = result.find("msg");
                // The service ended the task on purpose: nothing to resume.
                set_exit_err(msg != result.end() && msg->is_string()
                                 ? msg->get<std::string>()
                                 : make_app_error(app_errc::server_closed).message());
                return false;
            }

            const std::optional<int> rc = json_int_member(result, "rc");
            if (!rc)
                throw std::runtime_error("rc is missing or not an integer");
            if (*rc != 0)
                continue;

            // Every finished sentence goes to the history, whatever the mode shows.
            const auto target = result.find("target");
            if (target != result.end() && target->is_array() && !target->empty() && target->front().is_object()) {
                const nlohmann::json& first = target->front();
                const auto is_final = first.find("is_final");
                const auto text = first.find("text");
                const auto trans = first.find("trans");
                if (is_final != first.end() && is_final->is_boolean() && is_final->get<bool>() &&
                    text != first.end() && text->is_string() && trans != first.end() && trans->is_string() &&
                    events_.show_sub_in_history)
                    events_.show_sub_in_history(QString::fromStdString(text->get<std::string>()),
                                                QString::fromStdString(trans->get<std::string>()));
            }

            route_subtitle_result(result);
        } catch (const std::exception& e) {
            LOG(ERROR) << "读取语音识别结果出错, " << e.what();
        }
    }
}

bool Interpretation_task::do_pong(std::shared_ptr<Ws_stream> ws, unsigned connection, net::yield_context yield)
{
    for (;;) {
        boost::system::error_code ec;
        // An unsolicited pong keeps the connection alive through quiet stretches.
        ws->async_pong({}, yield[ec]);
        if (stop_requested)
            return false;
        if (ec)
            return connection_broke(connection, "与服务器通信出错, 详细信息: async_pong, " + error_detail(ec));
        pong_timer.expires_after(std::chrono::milliseconds(settings_.pong_interval_ms));
        pong_timer.async_wait(yield[ec]);
        if (stop_requested)
            return false;
        // The break cancelled the wait; this connection is done with.
        if (broken_ || connection != connection_)
            return true;
        if (ec) {
            set_exit_err("任务已终止, 详细信息: async_wait2, " + error_detail(ec));
            return false;
        }
    }
}
