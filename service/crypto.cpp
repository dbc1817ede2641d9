/*
 * Thin wrappers over OpenSSL that encode and decode Base64, compute HMAC-SHA-256 and SHA-256,
 * render bytes as lower-case hex and compare secrets, each taking and returning bytes in
 * std::string.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace service {

std::string base64_encode(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes; 5 bytes give a buffer of 9, then n is 8 and the resize drops the
    // NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> base64_decode(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    // EVP_DecodeBlock skips surrounding blanks and decodes padding as zero bytes; neither is
    // standard Base64 here, so both are dealt with by hand.
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return std::nullopt;
    // EVP_DecodeBlock yields three bytes for every four characters, counting '=' as zero bytes, so
    // 8 characters ending in "==" give n = 6 and the resize keeps 4.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::string hmac_sha256(const std::string& key, const std::string& data)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // HMAC sets len to the digest size, 32 bytes for SHA-256.
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), mac, &len);
    return std::string(reinterpret_cast<const char*>(mac), len);
}

std::string to_hex(const std::string& bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string sha256_hex(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return to_hex(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

bool equal_secrets(const std::string& a, const std::string& b)
{
    // Only equal-length strings reach the constant-time comparison; a difference in length returns
    // false at once.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace service
