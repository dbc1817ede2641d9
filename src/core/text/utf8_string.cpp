#include "core/text/utf8_string.h"

namespace {

// Length of the sequence that starts with lead byte c, or 1 when c cannot start one.
std::size_t sequence_length(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

utf8_string::utf8_string(const char* bytes) : utf8_string(std::string(bytes ? bytes : "")) {}

utf8_string::utf8_string(const std::string& bytes) : bytes_(bytes)
{
    std::size_t i = 0;
    while (i < bytes_.size()) {
        offsets_.push_back(i);
        std::size_t n = sequence_length(static_cast<unsigned char>(bytes_[i]));
        // A truncated or broken sequence: take its lead byte alone and resynchronise.
        for (std::size_t k = 1; k < n; ++k) {
            if (i + k >= bytes_.size() || (static_cast<unsigned char>(bytes_[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        i += n;
    }
}

std::size_t utf8_string::byte_offset(std::size_t i) const
{
    return i < offsets_.size() ? offsets_[i] : bytes_.size();
}
