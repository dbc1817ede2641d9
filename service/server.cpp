/*
 * Runs loopback HTTP/1.1 listeners, one over TLS and one over plain TCP, whose replies a router
 * shapes per request. Each listener has an accept-loop coroutine that numbers connections from one
 * shared counter and spawns a session coroutine per socket; the TLS session does the handshake
 * first. serve reads requests in a loop and hands each converted Request to the router. It then
 * acts on the Reply: delay it, stay silent, drop the connection, pass a 101 to a registered
 * upgrade session, or write bytes framed by length, chunks or end of stream. refuse_tls_for closes
 * the TLS acceptor and reopens it on the same port after a timer.
 */
#include "server.h"

#include "router.h"
#include "scenario.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <memory>
#include <type_traits>

namespace service {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using Tls_stream = net::ssl::stream<tcp::socket>;

namespace {

// Reason phrases for the status codes replies use; any other code, 101 included, gets the generic
// phrase so the status line stays well-formed.
const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 426: return "Upgrade Required";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The response as bytes: written by hand so that the body can be framed any way a test needs.
std::string serialize(const Reply& reply, bool keep_alive)
{
    // A positive header_padding adds an X-Padding field of that many characters, so the head can
    // be made as large as a test needs.
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n" +
                       "Server: lanyin-service\r\nContent-Type: " + reply.content_type + "\r\n";
    if (reply.header_padding > 0)
        head += "X-Padding: " + std::string(reply.header_padding, 'p') + "\r\n";
    switch (reply.delivery) {
    case Delivery::chunked: {
        head += "Transfer-Encoding: chunked\r\n";
        head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        // Several chunks, so the client has to join them.
        const std::size_t size = std::max<std::size_t>(1, (reply.body.size() + 3) / 4);
        for (std::size_t at = 0; at < reply.body.size(); at += size) {
            const std::string piece = reply.body.substr(at, size);
            char len[32];
            // Chunk lengths are written in hexadecimal, as chunked framing requires: a 26-byte
            // piece is announced as 1a.
            std::snprintf(len, sizeof len, "%zx\r\n", piece.size());
            head += len + piece + "\r\n";
        }
        return head + "0\r\n\r\n";
    }
    // End-of-stream delivery has no length or chunking: the body ends where the connection ends,
    // so it always says close, whatever the request asked.
    case Delivery::eof:
        return head + "Connection: close\r\n\r\n" + reply.body;
    default:
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        return head + reply.body;
    }
}

// Header names are lowercased so the router can look them up without regard to case; a repeated
// header keeps only its last value.
Request to_request(const http::request<http::string_body>& in, int connection, const char* listener)
{
    Request out;
    out.method = std::string(in.method_string());
    out.target = std::string(in.target());
    for (const auto& field : in) {
        std::string name(field.name_string());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        out.headers[name] = std::string(field.value());
    }
    out.body = in.body();
    out.connection = connection;
    out.listener = listener;
    return out;
}

// Waits until the peer goes away, reading and dropping whatever it sends.
template <class Stream>
void wait_for_peer_to_leave(Stream& stream, net::yield_context yield)
{
    // Reads until any read fails, the peer closing included, and drops the data into a fixed
    // scratch buffer.
    char sink[1024];
    boost::system::error_code ec;
    while (!ec)
        stream.async_read_some(net::buffer(sink), yield[ec]);
}

void close_gracefully(Tls_stream& stream, net::yield_context yield)
{
    boost::system::error_code ec;
    // Sends close_notify, so an end-of-stream body ends cleanly; the peer may just drop.
    stream.async_shutdown(yield[ec]);
}

// Only the send side is shut, so the peer sees end of stream; errors are ignored.
void close_gracefully(tcp::socket& socket, net::yield_context)
{
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
}

template <class Stream>
void serve(Stream& stream, Router& router, int connection, const char* listener,
           const Server::Upgrade_sessions* upgrades, net::yield_context yield)
{
    // The buffer lives across requests, so bytes read past one request feed the next parse.
    boost::beast::flat_buffer buffer;
    for (;;) {
        boost::system::error_code ec;
        http::request_parser<http::string_body> parser;
        // A fresh parser is used for each request, with a body limit of 64 MiB. A read error or an
        // oversized body ends the connection without a reply.
        parser.body_limit(64 * 1024 * 1024);
        http::async_read(stream, buffer, parser, yield[ec]);
        if (ec)
            return;
        // keep_alive follows the request's version and Connection header. It sets the Connection
        // header written back and whether the connection closes after the write.
        const bool keep_alive = parser.get().keep_alive();
        const Reply reply = router.handle(to_request(parser.get(), connection, listener));

        if (reply.delay_ms > 0) {
            // The wait's error code is ignored; the reply goes on after the timer either way.
            net::steady_timer timer(stream.get_executor());
            timer.expires_after(std::chrono::milliseconds(reply.delay_ms));
            timer.async_wait(yield[ec]);
        }
        // Silent means no reply at all, and the connection stays until the client leaves. Close
        // means the session returns at once and the stream is destroyed with it.
        if (reply.delivery == Delivery::silent) {
            wait_for_peer_to_leave(stream, yield);
            return;
        }
        if (reply.delivery == Delivery::close)
            return;
        // Upgrades exist only on the TLS listener. The query is cut off before the lookup, so
        // /ws?x=1 finds the session set for /ws. A 101 with no registered session falls through
        // and is written as an ordinary reply.
        if constexpr (std::is_same_v<Stream, Tls_stream>) {
            if (reply.status == 101 && upgrades) {
                const std::string target(parser.get().target());
                const auto session = upgrades->find(target.substr(0, target.find('?')));
                if (session != upgrades->end() && session->second) {
                    session->second(stream, parser.get(), connection, yield);
                    return;
                }
            }
        }

        // The whole response is serialized into one buffer and written in one call; a write error
        // ends the connection.
        net::async_write(stream, net::buffer(serialize(reply, keep_alive)), yield[ec]);
        if (ec)
            return;
        // An end-of-stream body requires the close, because the close is what marks where that
        // body ends.
        if (!keep_alive || reply.delivery == Delivery::eof) {
            close_gracefully(stream, yield);
            return;
        }
    }
}

}  // namespace

Server::Server(net::io_context& ioc, net::ssl::context& tls, Router& router, const Scenario& scenario)
    : ioc_(ioc), tls_(tls), router_(router), scenario_(scenario)
{
}

unsigned short Server::listen_tls(unsigned short port)
{
    // The handler is kept in a member so refuse_tls_for can restart the accept loop with it. With
    // tls_silent, the TCP connection is accepted but the handshake is never answered. A failed
    // handshake just drops the connection.
    tls_session_ = [this](tcp::socket socket, int connection, net::yield_context yield) {
        if (scenario_.tls_silent()) {
            wait_for_peer_to_leave(socket, yield);
            return;
        }
        Tls_stream stream(std::move(socket), tls_);
        boost::system::error_code ec;
        stream.async_handshake(net::ssl::stream_base::server, yield[ec]);
        if (ec)
            return;
        serve(stream, router_, connection, "tls", &upgrades_, yield);
    };
    tls_acceptor_ = open_acceptor(port);
    // The bound port is remembered so that a reopened acceptor takes the same one, even when port
    // 0 chose it.
    tls_port_ = tls_acceptor_->local_endpoint().port();
    accept_loop(tls_acceptor_, tls_session_);
    return tls_port_;
}

unsigned short Server::listen_plain(unsigned short port)
{
    const Acceptor acceptor = open_acceptor(port);
    accept_loop(acceptor, [this](tcp::socket socket, int connection, net::yield_context yield) {
        serve(socket, router_, connection, "plain", nullptr, yield);
    });
    // The plain acceptor is kept alive only by the accept loop's coroutine, which holds the
    // shared_ptr.
    return acceptor->local_endpoint().port();
}

void Server::refuse_tls_for(int ms)
{
    // With no TLS listener, or while it is already refused, nothing happens. Closing aborts the
    // pending accept and ends that loop; connections already accepted keep running.
    if (!tls_acceptor_)
        return;
    boost::system::error_code ignored;
    tls_acceptor_->close(ignored);
    tls_acceptor_.reset();
    auto timer = std::make_shared<net::steady_timer>(ioc_, std::chrono::milliseconds(ms));
    timer->async_wait([this, timer](const boost::system::error_code&) {
        // If the listener is already back, the timer does nothing; otherwise a new acceptor and
        // accept loop take the remembered port.
        if (tls_acceptor_)
            return;
        tls_acceptor_ = open_acceptor(tls_port_);
        accept_loop(tls_acceptor_, tls_session_);
    });
}

Server::Acceptor Server::open_acceptor(unsigned short port)
{
    // The acceptor reuses the address, so the port can be taken again right after a refusal.
    return std::make_shared<tcp::acceptor>(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
}

void Server::accept_loop(Acceptor acceptor, Session session)
{
    net::spawn(ioc_, [this, acceptor, session](net::yield_context yield) {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket(ioc_);
            acceptor->async_accept(socket, yield[ec]);
            // A closed acceptor ends the loop. Other accept errors are skipped, so one failed
            // accept does not stop the listener.
            if (ec == net::error::operation_aborted || !acceptor->is_open())
                return;
            if (ec)
                continue;
            // Numbered in accept order over both listeners, so tests can tell which came first.
            const int connection = ++connections_;
            // The socket is held through a shared_ptr so the lambda captures only copyable values;
            // each connection then runs in its own coroutine.
            net::spawn(ioc_, [session, connection, s = std::make_shared<tcp::socket>(std::move(socket))](
                                 net::yield_context yield) { session(std::move(*s), connection, yield); });
        }
    });
}

}  // namespace service
