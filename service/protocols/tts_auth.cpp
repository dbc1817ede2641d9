/*
 * Checks the signed query of a text-to-speech WebSocket handshake. query_parameter pulls the
 * URL-decoded authorization, date and host out of the target. The authorization is Base64 of a
 * `name="value"` list that parse_pairs splits. The key and the HMAC-SHA256 signature over host,
 * date and request line are then compared with equal_secrets. Last, the date must lie within
 * max_clock_skew_s of `now`. The checks run in that order, so a malformed authorization reports
 * missing even when its date is also stale.
 */
#include "tts_auth.h"

#include "../crypto.h"

#include <cstdlib>
#include <map>

namespace service {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string url_decode(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            // For example "%2F" gives 2 × 16 + 15 = 47, which is '/'.
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// `name="value", name="value", ...` as the authorization origin writes it.
std::map<std::string, std::string> parse_pairs(const std::string& text)
{
    std::map<std::string, std::string> pairs;
    std::size_t at = 0;
    // Any departure from the expected shape returns an empty map. The caller's check for exactly
    // four pairs then turns that into Tts_auth::missing.
    while (at < text.size()) {
        const std::size_t eq = text.find("=\"", at);
        if (eq == std::string::npos)
            return {};
        const std::size_t close = text.find('"', eq + 2);
        if (close == std::string::npos)
            return {};
        // A repeated name overwrites the earlier value, which leaves fewer than four pairs.
        pairs[text.substr(at, eq - at)] = text.substr(eq + 2, close - eq - 2);
        at = close + 1;
        if (at == text.size())
            break;
        if (text.compare(at, 2, ", ") != 0)
            return {};
        at += 2;
    }
    return pairs;
}

// Seconds since the epoch of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); -1 if it is not one.
long long parse_http_date(const std::string& date)
{
    std::tm tm{};
    // strptime must consume the whole string, so text after "GMT" is rejected. timegm reads the
    // fields as UTC.
    const char* end = strptime(date.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (!end || *end != '\0')
        return -1;
    return static_cast<long long>(timegm(&tm));
}

}  // namespace

std::string query_parameter(const std::string& target, const std::string& name)
{
    const std::size_t q = target.find('?');
    if (q == std::string::npos)
        return {};
    std::size_t at = q + 1;
    // Uses `<=` so that an empty last pair after a trailing '&' is still examined. After the last
    // pair, `at` moves past the end.
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos)
            end = target.size();
        const std::string pair = target.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        // The name before '=' must equal `name` exactly. The first match wins, and pairs without
        // '=' are skipped.
        if (eq != std::string::npos && pair.compare(0, eq, name) == 0)
            return url_decode(pair.substr(eq + 1));
        at = end + 1;
    }
    return {};
}

Tts_auth check_tts_authorization(const std::string& target, const Tts_credentials& credentials, std::time_t now)
{
    const std::string authorization = query_parameter(target, "authorization");
    const std::string date = query_parameter(target, "date");
    const std::string host = query_parameter(target, "host");
    if (authorization.empty() || date.empty() || host.empty())
        return Tts_auth::missing;
    const auto origin = base64_decode(authorization);
    if (!origin)
        return Tts_auth::missing;
    auto pairs = parse_pairs(*origin);
    // Exactly four pairs are accepted: api_key (any value), algorithm, headers and a non-empty
    // signature.
    if (pairs.size() != 4 || !pairs.count("api_key") || pairs["algorithm"] != "hmac-sha256" ||
        pairs["headers"] != "host date request-line" || pairs["signature"].empty())
        return Tts_auth::missing;

    // An empty configured key skips this comparison. An empty secret likewise skips the signature
    // check below.
    if (!credentials.api_key.empty() && !equal_secrets(pairs["api_key"], credentials.api_key))
        return Tts_auth::bad_signature;
    if (!credentials.api_secret.empty()) {
        // The request line is signed with the path alone, e.g. a target of "/v2/tts?host=…" gives
        // "GET /v2/tts HTTP/1.1".
        const std::string path = target.substr(0, target.find('?'));
        const std::string signed_text = "host: " + host + "\ndate: " + date + "\nGET " + path + " HTTP/1.1";
        if (!equal_secrets(pairs["signature"], base64_encode(hmac_sha256(credentials.api_secret, signed_text))))
            return Tts_auth::bad_signature;
    }

    // A signature is only good near the time it was made, as the real service insists.
    const long long signed_at = parse_http_date(date);
    // With the default skew of 300, a date 300 s away passes and one 301 s away is bad_date.
    if (signed_at < 0 || std::llabs(signed_at - static_cast<long long>(now)) > credentials.max_clock_skew_s)
        return Tts_auth::bad_date;
    return Tts_auth::ok;
}

}  // namespace service
