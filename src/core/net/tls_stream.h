#pragma once
// Readies a client TLS stream for the host it is about to talk to. Every TLS connection of the
// program goes through this: the HTTPS requests, the login requests and the WebSocket streams
// (pass `ws.next_layer()`).
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/verify_mode.hpp>
#include <boost/system/error_code.hpp>
#include <openssl/ssl.h>
#include <string>

// Sends `host` as the TLS server name (SNI), so that a server with several names picks the
// right certificate. IP literals are not sent: the TLS standard allows only host names there.
// On failure `ec` carries the TLS library's error.
void set_tls_server_name(SSL* ssl, const std::string& host, boost::system::error_code& ec);

// The peer must present a certificate that chains to a trusted root of the stream's context and
// names `host` (a DNS name or an IP address); the server name is sent. Nothing goes over the
// network here; the checks apply at the handshake, which fails with the TLS library's error.
template <class Ssl_stream>
void prepare_tls_stream(Ssl_stream& stream, const std::string& host, boost::system::error_code& ec)
{
    ec = {};
    stream.set_verify_mode(boost::asio::ssl::verify_peer, ec);
    if (ec)
        return;
    stream.set_verify_callback(boost::asio::ssl::host_name_verification(host), ec);
    if (ec)
        return;
    set_tls_server_name(stream.native_handle(), host, ec);
}
