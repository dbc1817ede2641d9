/*
 * Sets the TLS server name on an OpenSSL handle, skipping hosts that parse as IP addresses, and
 * reports a failure through `ec`.
 */
#include "core/net/tls_stream.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>
#include <openssl/err.h>

void set_tls_server_name(SSL* ssl, const std::string& host, boost::system::error_code& ec)
{
    ec = {};
    boost::system::error_code not_an_address;
    boost::asio::ip::make_address(host, not_an_address);
    if (!not_an_address)
        return;
    ::ERR_clear_error();
    if (!SSL_set_tlsext_host_name(ssl, host.c_str())) {
        ec.assign(static_cast<int>(::ERR_get_error()), boost::asio::error::get_ssl_category());
        if (!ec)
            ec = boost::asio::ssl::error::unspecified_system_error;
    }
}
