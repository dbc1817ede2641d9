#include "core/worker/pronunciation.h"

#include "core/errors/error_text.h"
#include "core/config/global_conf.h"
#include "core/net/http_client.h"
#include "core/net/tls_stream.h"
#include "core/worker/spawn_guarded.h"
#include "core/worker/tts_reply.h"
#include "core/worker/tts_request.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <easylogging++.h>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

Pronunciation::Pronunciation(net::io_context& ioc, QObject* parent) : QObject(parent), ioc_(ioc) {}

void Pronunciation::spawn_request_audio_for_text(const std::string& text, unsigned long request_number)
{
    spawn_guarded(net::make_strand(ioc_), "do_request_audio_for_text",
                  [this, text, request_number](net::yield_context yield) {
                      do_request_audio_for_text(text, request_number, yield);
                  });
}

void Pronunciation::get_dict_audio_for_text(QByteArray& out)
{
    std::lock_guard<std::mutex> lock(result_mutex_);
    audio_.swap(out);
}

void Pronunciation::do_request_audio_for_text(const std::string& text, unsigned long n, net::yield_context yield)
{
    // A request that is not newer than the one being served does nothing at all.
    if (n <= newest_request_)
        return;
    newest_request_ = n;
    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        audio_.clear();
    }
    const auto superseded = [this, n] { return n != newest_request_; };
    const auto failed = [n](const char* step, const boost::system::error_code& ec) {
        LOG(WARNING) << "pronunciation " << n << ": " << step << " failed: " << error_detail(ec);
    };
    boost::system::error_code ec;

    // Look up the service and connect to the first address that answers.
    tcp::resolver resolver(ioc_);
    const auto endpoints = resolver.async_resolve(global::xf_tts_api_host, global::xf_tts_api_port, yield[ec]);
    if (ec)
        return failed("resolve", ec);
    websocket::stream<beast::ssl_stream<tcp::socket>> ws(ioc_, Http_client::ssl_ctx_);
    net::async_connect(beast::get_lowest_layer(ws), endpoints, yield[ec]);
    if (ec)
        return failed("connect", ec);

    // TLS: the service must prove it is the configured host, since the request carries our
    // credentials' signature.
    prepare_tls_stream(ws.next_layer(), global::xf_tts_api_host, ec);
    if (!ec)
        ws.next_layer().async_handshake(net::ssl::stream_base::client, yield[ec]);
    if (ec)
        return failed("TLS handshake", ec);

    // The signature covers the date, so it is made right before the handshake that carries it.
    std::string date;
    if (get_rfc1123_datetime_now(date) != 0) {
        LOG(WARNING) << "pronunciation " << n << ": the system time cannot be read";
        return;
    }

    // WebSocket handshake with the signed target. A wrong clock or wrong credentials are refused
    // here. The handshake and the closing handshake get the usual client limits, so a silent
    // service cannot hold the connection for ever.
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    websocket::response_type response;
    ws.async_handshake(response, global::xf_tts_api_host, tts_signed_target(date), yield[ec]);
    if (ec) {
        LOG(WARNING) << "pronunciation " << n << ": handshake refused (HTTP " << response.result_int()
                     << "): " << error_detail(ec);
        return;
    }

    // The whole text in one frame.
    ws.text(true);
    ws.async_write(net::buffer(tts_request_frame(text)), yield[ec]);
    if (ec)
        return failed("send", ec);
    if (superseded())
        return;

    // The MP3 arrives in Base64 chunks; the one with status 2 is the last.
    QByteArray mp3;
    beast::flat_buffer buffer;
    for (;;) {
        buffer.clear();
        ws.async_read(buffer, yield[ec]);
        if (ec)
            return failed("read", ec);
        if (superseded())
            return;
        const Tts_reply reply = parse_tts_reply(beast::buffers_to_string(buffer.data()));
        if (reply.kind == Tts_reply::Kind::end) {
            LOG(WARNING) << "pronunciation " << n << ": the request ended on a reply with code " << reply.code
                         << ", sid \"" << reply.sid << "\": " << reply.message;
            return;
        }
        if (reply.kind != Tts_reply::Kind::audio)
            continue;
        mp3.append(reply.audio.data(), static_cast<int>(reply.audio.size()));
        if (reply.last)
            break;
    }

    {
        std::lock_guard<std::mutex> lock(result_mutex_);
        audio_.swap(mp3);
    }
    emit dict_audio_downloaded(n);

    // The audio is delivered; how the connection ends no longer matters to anyone.
    ws.async_close(websocket::close_code::normal, yield[ec]);
    auto& socket = beast::get_lowest_layer(ws);
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
}
