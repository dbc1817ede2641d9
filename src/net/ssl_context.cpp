/*
 * Builds the process-wide TLS client context during static initialisation, and fills a context
 * with trust roots from the system paths and an optional configured file, logging each failure and
 * going on.
 */
#include "net/ssl_context.h"

#include "global_conf.h"

#include <easylogging++.h>

namespace ssl = boost::asio::ssl;

namespace {
ssl::context make_client_context()
{
    ssl::context ctx(ssl::context::tls_client);
    ctx.set_options(ssl::context::default_workarounds | ssl::context::no_compression);
    return ctx;
}
}  // namespace

ssl::context g_ssl_ctx = make_client_context();

void load_root_certificates(ssl::context& ctx)
{
    boost::system::error_code ec;
    ctx.set_default_verify_paths(ec);
    if (ec)
        LOG(ERROR) << "load system root certificates: " << ec.message();
    if (!global::ca_file.empty()) {
        ctx.load_verify_file(global::ca_file, ec);
        if (ec)
            LOG(ERROR) << "load ca_file " << global::ca_file << ": " << ec.message();
    }
    // Peer verification is switched on even when both loads failed.
    ctx.set_verify_mode(ssl::verify_peer);
}
