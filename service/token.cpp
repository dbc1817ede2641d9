/*
 * Signs and checks HS256 JSON Web Tokens using the HMAC-SHA256 and base64 helpers from crypto.h,
 * converting to and from the unpadded URL-safe base64 that tokens use. verify_token checks the
 * token's shape first, then the signature, and only then decodes the claims and checks exp.
 */
#include "token.h"

#include "crypto.h"

#include <ctime>
#include <openssl/crypto.h>

namespace service {

namespace {

std::string base64url_encode(const std::string& in)
{
    std::string out = base64_encode(in);
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

std::optional<std::string> base64url_decode(std::string in)
{
    for (char& c : in) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    // Restores the padding that encoding removed: a length remainder of 2 needs two '=' and 3
    // needs one. A remainder of 1 cannot come from base64 and is rejected. For example, 6
    // characters get 2.
    const std::size_t padding = (4 - in.size() % 4) % 4;
    if (padding == 3)
        return std::nullopt;
    in.append(padding, '=');
    return base64_decode(in);
}

}  // namespace

std::string sign_token(const nlohmann::json& claims, const std::string& secret)
{
    const std::string signing_input = base64url_encode(R"({"alg":"HS256","typ":"JWT"})") + "." +
                                      base64url_encode(claims.dump());
    return signing_input + "." + base64url_encode(hmac_sha256(secret, signing_input));
}

std::optional<nlohmann::json> verify_token(const std::string& token, const std::string& secret)
{
    const auto first = token.find('.');
    const auto second = first == std::string::npos ? first : token.find('.', first + 1);
    // Exactly two dots are required; none, one, or three or more make the token malformed.
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return std::nullopt;

    const std::string signing_input = token.substr(0, second);
    const auto signature = base64url_decode(token.substr(second + 1));
    const std::string expected = hmac_sha256(secret, signing_input);
    // A decode failure or a length mismatch rejects before any comparison, and the comparison
    // itself runs in constant time.
    if (!signature || signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return std::nullopt;

    const auto payload = base64url_decode(token.substr(first + 1, second - first - 1));
    if (!payload)
        return std::nullopt;
    nlohmann::json claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object())
        return std::nullopt;
    // exp is compared in seconds with the current time; a token without a numeric exp never
    // expires here.
    if (auto exp = claims.find("exp"); exp != claims.end() && exp->is_number() &&
                                       exp->get<double>() < static_cast<double>(std::time(nullptr)))
        return std::nullopt;
    return claims;
}

}  // namespace service
