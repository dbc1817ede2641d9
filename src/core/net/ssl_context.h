#pragma once
// The process-wide TLS client contexts. Both verify the peer from the start (system store);
// load_root_certificates() adds the built-in root and the configured ca_file.
#include <boost/asio/ssl/context.hpp>

// Context of the interpretation stream and the login requests.
extern boost::asio::ssl::context g_ssl_ctx;

// Adds the trusted roots to `ctx`: the built-in list, the system store and global::ca_file,
// and makes it verify the peer. A built-in list that does not parse throws
// boost::system::system_error; problems with the system store or ca_file are logged and
// start-up goes on (an untrusted server then fails its handshake instead).
void load_root_certificates(boost::asio::ssl::context& ctx);

// The same for both contexts, g_ssl_ctx and Http_client::ssl_ctx_. Called after the
// configuration is read, and again whenever global::ca_file changes.
void load_root_certificates();
