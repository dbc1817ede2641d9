#include "core/net/http_client.h"

#include "core/errors/http_client_err.h"
#include "core/net/time_watcher.h"
#include "core/net/tls_stream.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

void close_socket(tcp::socket& socket)
{
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

}  // namespace

Http_client::Http_client(net::io_context& ioc, net::yield_context& yield, int timeout_seconds, net::ssl::context& tls)
    : ioc_(ioc), yield_(yield), resolver_(ioc), timeout_(timeout_seconds), tls_(tls)
{
}

void Http_client::https_request(const std::string& host, const std::string& port, Request& request,
                                Response& response, boost::system::error_code& ec)
{
    failed_step_ = nullptr;
    net::ssl::stream<tcp::socket> stream(ioc_, tls_);
    prepare_tls_stream(stream, host, ec);
    if (ec)
        return;

    // Declared after the stream, so it is gone (and its handler has run) before the stream is.
    Time_watcher watcher(ioc_, yield_, timeout_, [this, &stream] {
        resolver_.cancel();
        close_socket(stream.next_layer());
    });

    auto endpoints = resolver_.async_resolve(host, port, yield_[ec]);
    if (watcher.timed_out()) {
        ec = make_http_client_error(http_errc::timeout);
        failed_step_ = "resolve";
        return;
    }
    if (ec) {
        failed_step_ = "resolve";
        return;
    }

    net::async_connect(stream.next_layer(), endpoints, yield_[ec]);
    if (ec) {
        failed_step_ = "connect";
        return;
    }

    // Checks the certificate against the trusted roots and the host name.
    stream.async_handshake(net::ssl::stream_base::client, yield_[ec]);
    if (ec) {
        failed_step_ = "handshake";
        return;
    }

    write_and_read(stream, request, response, ec);
    // No close_notify: the connection is dropped with the stream.
}

void Http_client::http_request(const std::string& host, const std::string& port, Request& request,
                               Response& response, boost::system::error_code& ec)
{
    ec = {};
    failed_step_ = nullptr;
    tcp::socket socket(ioc_);
    Time_watcher watcher(ioc_, yield_, timeout_, [this, &socket] {
        resolver_.cancel();
        close_socket(socket);
    });

    auto endpoints = resolver_.async_resolve(host, port, yield_[ec]);
    if (watcher.timed_out()) {
        ec = make_http_client_error(http_errc::timeout);
        failed_step_ = "resolve";
        return;
    }
    if (ec) {
        failed_step_ = "resolve";
        return;
    }

    net::async_connect(socket, endpoints, yield_[ec]);
    if (ec) {
        failed_step_ = "connect";
        return;
    }

    write_and_read(socket, request, response, ec);
}

template <class Stream>
void Http_client::write_and_read(Stream& stream, Request& request, Response& response, boost::system::error_code& ec)
{
    http::async_write(stream, request, yield_[ec]);
    if (ec) {
        failed_step_ = "write";
        return;
    }

    // Fixed-length, chunked and end-of-stream bodies are all accepted, within the limits.
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.header_limit(header_limit);
    parser.body_limit(body_limit);
    // The header on its own first: Beast 1.74 loses the body-limit error of a Content-Length
    // over the limit when body bytes arrive in the same read as the header.
    http::async_read_header(stream, buffer, parser, yield_[ec]);
    if (ec) {
        failed_step_ = "read";
        return;
    }
    http::async_read(stream, buffer, parser, yield_[ec]);
    if (ec) {
        failed_step_ = "read";
        return;
    }
    response = parser.release();
}
