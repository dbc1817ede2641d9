#pragma once
// What the text-to-speech service is sent: the signed connection target and the request frame.
// The signature follows the service's HMAC scheme: it covers the signed host name, the date and
// the request line, keyed with the API secret.
#include <ctime>
#include <string>

// "Sun, 06 Nov 1994 08:49:37 GMT" for a UTC time (the form of HTTP dates), with English names
// whatever the locale.
std::string rfc1123_datetime(std::time_t t);

// The current UTC time in that form. 0 on success, -1 when the clock cannot be read or converted.
int get_rfc1123_datetime_now(std::string& out);

// Value of the `authorization` query parameter for a request made at `date`: Base64 of the
// api_key/algorithm/headers/signature list. It is derived from the API secret, so it is kept
// out of logs like the secret itself.
std::string gen_authorization(const std::string& date);

// Path and query of the WebSocket handshake: authorization, date and signed host, each
// URL-encoded.
std::string tts_signed_target(const std::string& date);

// "vimary" for English text (at least half of its characters), "aisjinger" otherwise, empty
// text included.
const char* tts_voice_for(const std::string& text);

// The single request frame: the whole text, as MP3, in the voice chosen for it.
std::string tts_request_frame(const std::string& text);
