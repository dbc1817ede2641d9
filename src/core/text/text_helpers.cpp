/*
 * Stateless string helpers: HTML escaping, percent-encoding and its decoding, a loose phone-number
 * check, a share of ASCII letters used to tell Chinese from English text, and image-suffix
 * normalisation. Each works on raw bytes; only the letter share goes through utf8_string, to count
 * code points rather than bytes.
 */
#include "core/text/text_helpers.h"

#include "core/text/utf8_string.h"

#include <regex>

std::string html_escape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

bool is_ascii_alnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;  // not a hexadecimal digit: counts as 0
}

}  // namespace

namespace {

std::string encode_url_bytes(const std::string& s, bool space_as_plus)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (char ch : s) {
        // Unsigned, so that bytes 0x80 and up index hex[] by nibble: 0xE4 gives 'E' then '4',
        // written "%E4".
        const unsigned char c = static_cast<unsigned char>(ch);
        if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else if (c == ' ' && space_as_plus) {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string UrlEncode(const std::string& s)
{
    return encode_url_bytes(s, true);
}

std::string percent_encode(const std::string& s)
{
    return encode_url_bytes(s, false);
}

std::string UrlDecode(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // The two digits need i+1 and i+2 inside the string: for "%41" (size 3) i+2 is 2 and
            // decoding goes on, while for a trailing "%4" the loop stops.
            if (i + 2 >= s.size())
                break;
            // High digit times 16 plus low digit: "%2B" gives 2*16+11 = 43, a '+'. A non-hex digit
            // counts as 0, so "%4G" gives 64, an '@'.
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool is_phone_num(const std::string& s)
{
    // Compiled once on the first call; regex_match must cover the whole string, so "138-0000" and
    // "12345" match while "+86 1" does not.
    static const std::regex pattern("^[0-9]+.?[0-9]*$", std::regex::ECMAScript);
    return std::regex_match(s, pattern);
}

float get_en_char_ratio(const utf8_string& u)
{
    const std::size_t n = u.length();
    if (n == 0)
        return 0;
    std::size_t letters = 0;
    const std::string& b = u.bytes();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(b[u.byte_offset(i)]);
        if (c == 0)
            continue;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            ++letters;
    }
    // "ab中" has 3 code points and 2 letters, giving about 0.67.
    return static_cast<float>(letters) / static_cast<float>(n);
}

int is_chinese_or_english(const std::string& s)
{
    if (s.empty())
        return 1;
    // Fewer than half letters means Chinese: "ab中" (0.67) gives 2, "中文a" (0.33) gives 1.
    return get_en_char_ratio(utf8_string(s)) < 0.5f ? 1 : 2;
}

std::string normed_format(const std::string& suffix)
{
    std::string out = suffix;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // "JPEG" becomes "jpg"; "PNG" becomes "png".
    return out == "jpeg" ? "jpg" : out;
}
