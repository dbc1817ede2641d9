/*
 * Encodes bytes as padded Base64 and decodes it strictly. Encoding packs each three bytes into a
 * 24-bit value and writes four 6-bit digits. Decoding looks each character up in a table built
 * once from the same alphabet and rejects any byte outside it.
 */
#include "core/text/base64.h"

#include <array>
#include <cstdint>

namespace {

const char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte in the alphabet; -1 for bytes outside it.
std::array<std::int8_t, 256> make_values()
{
    std::array<std::int8_t, 256> values;
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(k_alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}

}  // namespace

std::string base64_encode(std::string_view bytes)
{
    std::string out;
    // Four characters per started group of three bytes: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16 |
                                std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += k_alphabet[v >> 18];
        out += k_alphabet[(v >> 12) & 63];
        out += k_alphabet[(v >> 6) & 63];
        out += k_alphabet[v & 63];
    }
    // One or two leftover bytes are zero-filled into a group: one byte gives two digits and two
    // '=', two bytes give three digits and one '='.
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            v |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += k_alphabet[v >> 18];
        out += k_alphabet[(v >> 12) & 63];
        out += rest == 2 ? k_alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text)
{
    static const std::array<std::int8_t, 256> values = make_values();
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Empty input passes the length check and returns an empty string.
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // Padding is honoured only in the final group; a '=' anywhere else, or a '=' in the third
        // position before a non-'=' fourth, is not in the table and fails the lookup.
        const bool last = i + 4 == text.size();
        int padding = 0;
        if (last && text[i + 3] == '=')
            padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            const std::int8_t digit = values[static_cast<unsigned char>(text[i + k])];
            if (digit < 0)
                return std::nullopt;
            v |= std::uint32_t(digit) << (18 - 6 * k);
        }
        // The top byte is always written; the lower two are written only when padding did not
        // cover them.
        out += static_cast<char>(v >> 16);
        if (padding < 2)
            out += static_cast<char>((v >> 8) & 0xFF);
        if (padding < 1)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}
