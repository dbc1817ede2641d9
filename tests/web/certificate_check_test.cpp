// The browser's untrusted certificates are judged by the program's own roots: the local
// service's chain passes once its authority is configured, for the names it was issued for.
#include "local_service.h"
#include "core/net/certificate_check.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

// The chain a server presents, leaf first, taken without judging it.
std::vector<std::string> presented_chain(const std::string& port)
{
    std::vector<std::string> out;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    BIO* bio = BIO_new_ssl_connect(ctx);
    SSL* ssl = nullptr;
    BIO_get_ssl(bio, &ssl);
    SSL_set_tlsext_host_name(ssl, "localhost");
    BIO_set_conn_hostname(bio, ("127.0.0.1:" + port).c_str());
    if (BIO_do_connect(bio) == 1 && BIO_do_handshake(bio) == 1) {
        STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
        for (int i = 0; chain && i < sk_X509_num(chain); ++i) {
            unsigned char* der = nullptr;
            const int n = i2d_X509(sk_X509_value(chain, i), &der);
            if (n > 0)
                out.emplace_back(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
            OPENSSL_free(der);
        }
    }
    BIO_free_all(bio);
    SSL_CTX_free(ctx);
    return out;
}

TEST(Certificate_check, the_configured_authority_vouches_for_its_names_only)
{
    Local_service::Options stranger;
    stranger.trusted = false;
    Local_service untrusted(stranger);
    Local_service trusted;  // its authority is now among the program's roots

    const auto chain = presented_chain(trusted.tls_port());
    ASSERT_FALSE(chain.empty());
    EXPECT_TRUE(chain_is_trusted(chain, "localhost"));
    EXPECT_TRUE(chain_is_trusted(chain, "127.0.0.1"));
    EXPECT_FALSE(chain_is_trusted(chain, "www.lanyin.example"));
    EXPECT_FALSE(chain_is_trusted(chain, "127.0.0.2"));
    EXPECT_FALSE(chain_is_trusted(chain, ""));

    const auto other = presented_chain(untrusted.tls_port());
    ASSERT_FALSE(other.empty());
    EXPECT_FALSE(chain_is_trusted(other, "localhost"));

    EXPECT_FALSE(chain_is_trusted({}, "localhost"));
    EXPECT_FALSE(chain_is_trusted({"not DER"}, "localhost"));
    EXPECT_FALSE(chain_is_trusted({chain.front() + "trailing"}, "localhost"));
}

}  // namespace
