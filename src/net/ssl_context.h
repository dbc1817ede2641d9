#pragma once
#include <boost/asio/ssl/context.hpp>

// The process-wide TLS client context of the interpretation stream and the login requests.
extern boost::asio::ssl::context g_ssl_ctx;

// Adds the trusted roots to `ctx`: the built-in list, the system store and global::ca_file.
// Problems are logged; start-up goes on.
void load_root_certificates(boost::asio::ssl::context& ctx);
