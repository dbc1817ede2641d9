#pragma once
// The process-wide TLS client contexts. Both verify the peer from the start (system store) and
// trust the built-in root and the configured ca_file. They are made, and the roots loaded, when
// a connection first needs one: creating an OpenSSL context and reading certificates costs tens
// of milliseconds and a good deal of memory, which a start that shows its window first need not
// pay (the worker's first request does, on its own thread).
#include <boost/asio/ssl/context.hpp>

// One of the two contexts, made at its first use (from any thread).
class Tls_client_context {
public:
    enum Kind { stream_and_login, requests };
    explicit constexpr Tls_client_context(Kind kind) : kind_(kind) {}
    Tls_client_context(const Tls_client_context&) = delete;
    Tls_client_context& operator=(const Tls_client_context&) = delete;

    boost::asio::ssl::context& get();
    operator boost::asio::ssl::context&() { return get(); }
    boost::asio::ssl::context::native_handle_type native_handle() { return get().native_handle(); }
    // Whether either context has been made yet.
    static bool made();

private:
    Kind kind_;
};

// Context of the interpretation stream and the login requests.
extern Tls_client_context g_ssl_ctx;

// Adds the trusted roots to `ctx`: the built-in list, the system store and global::ca_file,
// and makes it verify the peer. A built-in list that does not parse throws
// boost::system::system_error; problems with the system store or ca_file are logged and
// start-up goes on (an untrusted server then fails its handshake instead).
void load_root_certificates(boost::asio::ssl::context& ctx);

// Whenever global::ca_file changes: both contexts, g_ssl_ctx and Http_client::ssl_ctx_, trust
// the roots it names from their next connection on (loaded now if they are made, else when they
// are).
void load_root_certificates();
