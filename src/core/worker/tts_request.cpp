/*
 * Builds what the text-to-speech service is sent. gen_authorization signs the host line, date line
 * and request line with HMAC-SHA256 under the API secret. It then Base64-encodes the signature,
 * puts it into an api_key/algorithm/headers/signature list and Base64-encodes the whole list.
 * tts_signed_target puts that value, the same date and the host into a URL-encoded query. The
 * caller must pass one date string to both, because the service recomputes the signature from the
 * date in the query.
 */
#include "core/worker/tts_request.h"

#include "core/config/global_conf.h"
#include "core/text/base64.h"
#include "core/text/text_helpers.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

// Returns the raw binary MAC, 32 bytes for SHA-256, or an empty string when HMAC fails.
std::string hmac_sha256(const std::string& key, const std::string& data)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &len))
        return {};
    return std::string(reinterpret_cast<const char*>(mac), len);
}

}  // namespace

std::string rfc1123_datetime(std::time_t t)
{
    // Fixed English tables keep the names the same in any locale.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    // gmtime_r writes into the local utc, which nothing else shares. The range checks keep the
    // table indexes valid.
    if (!gmtime_r(&t, &utc) || utc.tm_wday < 0 || utc.tm_wday > 6 || utc.tm_mon < 0 || utc.tm_mon > 11)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

int get_rfc1123_datetime_now(std::string& out)
{
    const std::time_t now = std::time(nullptr);
    // std::time returns -1 when the clock cannot be read.
    if (now == static_cast<std::time_t>(-1))
        return -1;
    std::string date = rfc1123_datetime(now);
    if (date.empty())
        return -1;
    out = std::move(date);
    return 0;
}

std::string gen_authorization(const std::string& date)
{
    // The service recomputes this over the same three lines; the request line is the one the
    // handshake actually sends.
    const std::string origin = "host: " + global::xf_ws_api_host + "\n" + "date: " + date + "\n" + "GET " +
                               global::xf_tts_api_path + " HTTP/1.1";
    // The MAC is binary, so it is Base64-encoded before it goes into the quoted list.
    const std::string signature = base64_encode(hmac_sha256(keys::xf_tts_apisecret, origin));
    const std::string authorization = "api_key=\"" + keys::xf_tts_apikey + "\", " + "algorithm=\"hmac-sha256\", " +
                                      "headers=\"host date request-line\", " + "signature=\"" + signature + "\"";
    return base64_encode(authorization);
}

std::string tts_signed_target(const std::string& date)
{
    // Each value is URL-encoded because Base64 may contain '+', '/' and '=', and the date has
    // spaces and commas.
    return global::xf_tts_api_path + "?authorization=" + UrlEncode(gen_authorization(date)) +
           "&date=" + UrlEncode(date) + "&host=" + UrlEncode(global::xf_ws_api_host);
}

const char* tts_voice_for(const std::string& text)
{
    // Only a result of 2 from is_chinese_or_english picks "vimary"; any other result picks
    // "aisjinger".
    return is_chinese_or_english(text) == 2 ? "vimary" : "aisjinger";
}

std::string tts_request_frame(const std::string& text)
{
    // data.status 2 sends the whole Base64 text in this one frame, and aue "lame" asks for MP3
    // audio.
    const nlohmann::json frame = {
        {"common", {{"app_id", global::xf_tts_appid}}},
        {"business",
         {{"aue", "lame"}, {"sfl", 1}, {"auf", "audio/L16;rate=16000"}, {"vcn", tts_voice_for(text)}, {"tte", "utf8"}}},
        {"data", {{"status", 2}, {"text", base64_encode(text)}}},
    };
    return frame.dump();
}
