#include "core/net/ssl_context.h"

#include "core/config/global_conf.h"
#include "core/net/http_client.h"

#include <cstdlib>
#include <easylogging++.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace ssl = boost::asio::ssl;

namespace {

// DigiCert High Assurance EV Root CA, the root of the maker's service certificates.
const char k_builtin_roots[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIDxTCCAq2gAwIBAgIQAqxcJmoLQJuPC3nyrkYldzANBgkqhkiG9w0BAQUFADBs\n"
    "MQswCQYDVQQGEwJVUzEVMBMGA1UEChMMRGlnaUNlcnQgSW5jMRkwFwYDVQQLExB3\n"
    "d3cuZGlnaWNlcnQuY29tMSswKQYDVQQDEyJEaWdpQ2VydCBIaWdoIEFzc3VyYW5j\n"
    "ZSBFViBSb290IENBMB4XDTA2MTExMDAwMDAwMFoXDTMxMTExMDAwMDAwMFowbDEL\n"
    "MAkGA1UEBhMCVVMxFTATBgNVBAoTDERpZ2lDZXJ0IEluYzEZMBcGA1UECxMQd3d3\n"
    "LmRpZ2ljZXJ0LmNvbTErMCkGA1UEAxMiRGlnaUNlcnQgSGlnaCBBc3N1cmFuY2Ug\n"
    "RVYgUm9vdCBDQTCCASIwDQYJKoZIhvcNAQEBBQADggEPADCCAQoCggEBAMbM5XPm\n"
    "+9S75S0tMqbf5YE/yc0lSbZxKsPVlDRnogocsF9ppkCxxLeyj9CYpKlBWTrT3JTW\n"
    "PNt0OKRKzE0lgvdKpVMSOO7zSW1xkX5jtqumX8OkhPhPYlG++MXs2ziS4wblCJEM\n"
    "xChBVfvLWokVfnHoNb9Ncgk9vjo4UFt3MRuNs8ckRZqnrG0AFFoEt7oT61EKmEFB\n"
    "Ik5lYYeBQVCmeVyJ3hlKV9Uu5l0cUyx+mM0aBhakaHPQNAQTXKFx01p8VdteZOE3\n"
    "hzBWBOURtCmAEvF5OYiiAhF8J2a3iLd48soKqDirCmTCv2ZdlYTBoSUeh10aUAsg\n"
    "EsxBu24LUTi4S8sCAwEAAaNjMGEwDgYDVR0PAQH/BAQDAgGGMA8GA1UdEwEB/wQF\n"
    "MAMBAf8wHQYDVR0OBBYEFLE+w2kD+L9HAdSYJhoIAu9jZCvDMB8GA1UdIwQYMBaA\n"
    "FLE+w2kD+L9HAdSYJhoIAu9jZCvDMA0GCSqGSIb3DQEBBQUAA4IBAQAcGgaX3Nec\n"
    "nzyIZgYIVyHbIUf4KmeqvxgydkAQV8GK83rZEWWONfqe/EW1ntlMMUu4kehDLI6z\n"
    "eM7b41N5cdblIZQB2lWHmiRk9opmzN6cN82oNLFpmyPInngiK3BD41VHMWEZ71jF\n"
    "hS9OMPagMRYjyOfiZRYzy78aG6A9+MpeizGLYAiJLQwGXFK3xPkKmNEVX58Svnw2\n"
    "Yzi9RKR/5CYrCsSXaQ3pjOLAEFe4yHYSkVXySGnYvCoCWw9E1CAx2/S6cCZdkGCe\n"
    "vEsXCS+0yx5DaMkHJ8HSXPfqIbloEpw8nL+e/IBcm2PN7EeqJSdnoDfzAIJ9VNep\n"
    "+OkuE6N36B9K\n"
    "-----END CERTIFICATE-----\n";

// The system's trusted roots. The hashed certificate folder is read one issuer at a time, when a
// peer's chain is checked; the bundle file that OpenSSL's default paths add would be parsed whole,
// about 140 certificates for every context, at start. The bundle stays for systems without the
// folder and for users who point SSL_CERT_FILE at one.
void trust_system_roots(ssl::context& ctx, boost::system::error_code& ec)
{
    const char* dir_from_env = std::getenv(X509_get_default_cert_dir_env());
    const std::string dir = dir_from_env ? dir_from_env : X509_get_default_cert_dir();
    std::error_code fs_ec;
    if (!std::getenv(X509_get_default_cert_file_env()) && std::filesystem::is_directory(dir, fs_ec)) {
        ctx.add_verify_path(dir, ec);
        return;
    }
    ctx.set_default_verify_paths(ec);
}

// Verification is on from the first moment, so a request made before the roots are loaded
// fails instead of talking to an unchecked peer.
ssl::context make_client_context()
{
    ssl::context ctx(ssl::context::tls_client);
    ctx.set_options(ssl::context::default_workarounds | ssl::context::no_compression);
    ctx.set_verify_mode(ssl::verify_peer);
    return ctx;
}

// Both contexts are made together, on the first use of either: they share one store of roots.
std::mutex contexts_mutex;
std::optional<ssl::context> stream_and_login_ctx;
std::optional<ssl::context> requests_ctx;

void load_roots_into_contexts()
{
    load_root_certificates(*stream_and_login_ctx);
    // Both contexts trust the same roots: one store, read once.
    SSL_CTX_set1_cert_store(requests_ctx->native_handle(), SSL_CTX_get_cert_store(stream_and_login_ctx->native_handle()));
    requests_ctx->set_verify_mode(ssl::verify_peer);
}

}  // namespace

Tls_client_context g_ssl_ctx{Tls_client_context::stream_and_login};
Tls_client_context Http_client::ssl_ctx_{Tls_client_context::requests};

ssl::context& Tls_client_context::get()
{
    const std::lock_guard<std::mutex> lock(contexts_mutex);
    if (!stream_and_login_ctx) {
        stream_and_login_ctx.emplace(make_client_context());
        requests_ctx.emplace(make_client_context());
        load_roots_into_contexts();
    }
    return kind_ == stream_and_login ? *stream_and_login_ctx : *requests_ctx;
}

bool Tls_client_context::made()
{
    const std::lock_guard<std::mutex> lock(contexts_mutex);
    return stream_and_login_ctx.has_value();
}

void load_root_certificates(ssl::context& ctx)
{
    ctx.add_certificate_authority(boost::asio::buffer(k_builtin_roots, sizeof k_builtin_roots - 1));

    boost::system::error_code ec;
    trust_system_roots(ctx, ec);
    if (ec)
        LOG(ERROR) << "load system root certificates: " << ec.message();
    if (!global::ca_file.empty()) {
        ctx.load_verify_file(global::ca_file, ec);
        if (ec)
            LOG(ERROR) << "load ca_file " << global::ca_file << ": " << ec.message();
    }
    ctx.set_verify_mode(ssl::verify_peer);
}

void load_root_certificates()
{
    const std::lock_guard<std::mutex> lock(contexts_mutex);
    if (stream_and_login_ctx)
        load_roots_into_contexts();
}
