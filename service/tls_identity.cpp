/*
 * Builds a TLS identity with OpenSSL, either generated or read from files. Generation makes a
 * self-signed P-256 certificate authority and a leaf for the given names signed by that authority,
 * and returns both as PEM. Each certificate goes through the same order: make a key, make the
 * unsigned certificate, add extensions with the issuer as context, then sign last, since any
 * change after X509_sign would spoil the signature. Failures in key generation, extensions and
 * signing throw runtime_error through check.
 */
#include "tls_identity.h"

#include <boost/asio/ip/address.hpp>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sstream>
#include <stdexcept>

namespace service {

namespace {

// Deleters free the OpenSSL objects on every path, including when check throws partway through.
struct Key_free { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct Cert_free { void operator()(X509* c) const { X509_free(c); } };
struct Bio_free { void operator()(BIO* b) const { BIO_free(b); } };
using Key = std::unique_ptr<EVP_PKEY, Key_free>;
using Cert = std::unique_ptr<X509, Cert_free>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("generating the service certificate: ") + what);
}

Key make_key()
{
    // A null result means key generation failed, and check throws.
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Setting the issuer in the context lets the authority key identifier be taken from the
    // issuer's subject key identifier. For the authority itself, cert and issuer are the same
    // object.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    // X509_add_ext stores its own copy, so the extension is freed right after.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Signed by `issuer_key`; self-signed when `issuer` is null.
Cert make_cert(EVP_PKEY* key, const std::string& common_name, X509* issuer, EVP_PKEY* issuer_key)
{
    Cert cert(X509_new());
    check(cert != nullptr, "certificate");
    // The value 2 means X.509 v3, which the extensions added later require.
    X509_set_version(cert.get(), 2);

    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // The serial is 16 random bytes with the top bit cleared, so it encodes as a positive integer.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);

    // The certificate is valid from an hour in the past to 30 days ahead, so a client clock a
    // little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);

    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("lanyin-service"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
    // A null issuer sets the issuer name to the subject name, making the certificate self-issued.
    // Signing is left to the caller.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

std::string to_pem(X509* cert)
{
    std::unique_ptr<BIO, Bio_free> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char* data = nullptr;
    // The memory BIO's bytes are copied into the string before the BIO is freed.
    const long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(len));
}

std::string to_pem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, Bio_free> bio(BIO_new(BIO_s_mem()));
    // The key is written unencrypted: no cipher and no passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(len));
}

std::string subject_alt_names(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names) {
        boost::system::error_code not_an_address;
        boost::asio::ip::make_address(n, not_an_address);
        out += (out.empty() ? "" : ",") + std::string(not_an_address ? "DNS:" : "IP:") + n;
    }
    return out;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Tls_identity generate_identity(const std::vector<std::string>& names)
{
    // At least one name is needed. The first becomes the leaf's common name, and all of them go
    // into its subject alternative names.
    check(!names.empty(), "no names given");
    Key ca_key = make_key();
    Cert ca = make_cert(ca_key.get(), "lanyin-service test authority", nullptr, nullptr);
    add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), ca_key.get(), EVP_sha256()) > 0, "signing the authority");

    Key leaf_key = make_key();
    Cert leaf = make_cert(leaf_key.get(), names.front(), ca.get(), ca_key.get());
    add_extension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    add_extension(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    add_extension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    add_extension(leaf.get(), ca.get(), NID_subject_alt_name, subject_alt_names(names));
    add_extension(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid");
    // Both certificates are signed with the authority's key. The leaf key appears only as the
    // certificate's public key and as the returned key_pem.
    check(X509_sign(leaf.get(), ca_key.get(), EVP_sha256()) > 0, "signing the leaf");

    Tls_identity id;
    id.ca_pem = to_pem(ca.get());
    // The chain is the leaf followed by the authority, so a server loading it presents both.
    id.chain_pem = to_pem(leaf.get()) + id.ca_pem;
    id.key_pem = to_pem(leaf_key.get());
    return id;
}

Tls_identity read_identity(const std::string& chain_file, const std::string& key_file)
{
    Tls_identity id;
    // The files are taken as they are, without parsing, and ca_pem stays empty.
    id.chain_pem = read_file(chain_file);
    id.key_pem = read_file(key_file);
    return id;
}

}  // namespace service
