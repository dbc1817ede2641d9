// The text helpers on any bytes: what each promises about its output, and that percent-encoding
// and decoding give back the input.
#include "core/text/utf8_string.h"
#include "core/text/text_helpers.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string escaped = html_escape(input);
    if (escaped.find_first_of("<>\"'") != std::string::npos || escaped.size() < input.size())
        std::abort();

    const std::string encoded = UrlEncode(input);
    for (unsigned char c : encoded)
        if (c > 127 || !(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' || c == '%'))
            std::abort();
    if (UrlDecode(encoded) != input)
        std::abort();
    // Decoding never grows the text.
    if (UrlDecode(input).size() > input.size())
        std::abort();

    is_phone_num(input);

    const float ratio = get_en_char_ratio(utf8_string(input));
    if (!(ratio >= 0.0f && ratio <= 1.0f))
        std::abort();
    const int language = is_chinese_or_english(input);
    if (language != 1 && language != 2)
        std::abort();

    const std::string format = normed_format(input);
    if (format.size() != input.size() && format != "jpg")
        std::abort();
    return 0;
}
