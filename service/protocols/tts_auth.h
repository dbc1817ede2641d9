#pragma once
// The text-to-speech service's signed handshake: the client puts `authorization`, `date` and
// `host` into the query; the service recomputes the HMAC-SHA256 signature over host, date and
// request line with the API secret it shares with the client.
#include <ctime>
#include <string>

namespace service {

struct Tts_credentials {
    std::string api_key;     // empty: not checked
    std::string api_secret;  // empty: the signature is not checked
    long long max_clock_skew_s = 300;
};

enum class Tts_auth {
    ok,
    missing,        // a query parameter is missing or the authorization is malformed
    bad_signature,  // wrong key, wrong secret, or a different host, date or request line
    bad_date,       // not a date, or too far from the service's clock
};

// `target` is the request target (path and query) as received.
Tts_auth check_tts_authorization(const std::string& target, const Tts_credentials& credentials, std::time_t now);

// The decoded value of a query parameter of `target` ('+' is a space); empty when absent.
std::string query_parameter(const std::string& target, const std::string& name);

}  // namespace service
