#pragma once
// One HTTP/1.1 request and its response, with a deadline, inside a worker coroutine. Failures
// come back in the error code, never as exceptions. One client per request; a connection is
// never reused.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/spawn.hpp>
#include "core/net/ssl_context.h"

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <string>

class Http_client {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    static constexpr std::size_t header_limit = 8 * 1024;
    static constexpr std::size_t body_limit = 8 * 1024 * 1024;

    // `timeout_seconds` covers the whole exchange, from before the name resolution.
    // `tls` is the context of https_request (the login requests use g_ssl_ctx).
    Http_client(boost::asio::io_context& ioc, boost::asio::yield_context& yield, int timeout_seconds,
                boost::asio::ssl::context& tls = ssl_ctx_);

    // The caller fills `request` completely (Host included) and calls prepare_payload().
    // A deadline that passes during the name resolution gives Http_client_err code 2; later it
    // closes the socket, and the step that was waiting fails with the socket's error.
    void https_request(const std::string& host, const std::string& port, Request& request, Response& response,
                       boost::system::error_code& ec);
    void http_request(const std::string& host, const std::string& port, Request& request, Response& response,
                      boost::system::error_code& ec);

    // Where the last exchange failed: "resolve", "connect", "handshake", "write" or "read";
    // null after a success or when the TLS stream could not be set up.
    const char* failed_step() const { return failed_step_; }

    // The TLS context of the HTTPS requests and the pronunciation stream.
    static Tls_client_context ssl_ctx_;

private:
    template <class Stream>
    void write_and_read(Stream& stream, Request& request, Response& response, boost::system::error_code& ec);

    boost::asio::io_context& ioc_;
    boost::asio::yield_context& yield_;
    boost::asio::ip::tcp::resolver resolver_;
    int timeout_;
    boost::asio::ssl::context& tls_;
    const char* failed_step_ = nullptr;
};
