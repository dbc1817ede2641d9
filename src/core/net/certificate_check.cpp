/*
 * Checks a DER chain against the login context's root store, then the leaf's name or address.
 * Certificates are parsed into OpenSSL objects freed by unique_ptr deleters; the leaf is verified
 * with the rest as untrusted intermediates, for the TLS server purpose, before the host match.
 */
#include "core/net/certificate_check.h"

#include "core/net/ssl_context.h"

#include <memory>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace {

struct X509_free_ { void operator()(X509* x) const { X509_free(x); } };
struct Stack_free_ { void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); } };
struct Store_ctx_free_ { void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); } };

// Null when the bytes fail to parse or have trailing bytes after one certificate; d2i_X509 moves p
// past what it consumed.
std::unique_ptr<X509, X509_free_> from_der(const std::string& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (cert && p != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) {
        X509_free(cert);  // trailing bytes: not one certificate
        return nullptr;
    }
    return std::unique_ptr<X509, X509_free_>(cert);
}

}  // namespace

bool chain_is_trusted(const std::vector<std::string>& der_chain, const std::string& host)
{
    if (der_chain.empty() || host.empty())
        return false;
    auto leaf = from_der(der_chain.front());
    std::unique_ptr<STACK_OF(X509), Stack_free_> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates)
        return false;
    for (std::size_t i = 1; i < der_chain.size(); ++i) {
        auto cert = from_der(der_chain[i]);
        if (!cert || !sk_X509_push(intermediates.get(), cert.get()))
            return false;
        // The stack owns the certificate now and frees it through sk_X509_pop_free.
        cert.release();
    }

    // The store of the login context, which load_root_certificates() filled.
    X509_STORE* store = SSL_CTX_get_cert_store(g_ssl_ctx.native_handle());
    std::unique_ptr<X509_STORE_CTX, Store_ctx_free_> ctx(X509_STORE_CTX_new());
    if (!store || !ctx || X509_STORE_CTX_init(ctx.get(), store, leaf.get(), intermediates.get()) != 1)
        return false;
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
    if (X509_verify_cert(ctx.get()) != 1)
        return false;

    // An IP literal must match one of the leaf's addresses; otherwise host is matched as a DNS
    // name, wildcards only as whole labels.
    if (X509_check_ip_asc(leaf.get(), host.c_str(), 0) == 1)
        return true;
    return X509_check_host(leaf.get(), host.data(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}
