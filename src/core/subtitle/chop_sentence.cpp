#include "core/subtitle/chop_sentence.h"

#include "core/text/utf8_string.h"

#include <vector>

namespace {

// The largest of 10·unit, 9·unit, ..., unit that `count` exceeds by more than `guard`, or 0.
long head_to_drop(std::size_t count, int unit, int guard)
{
    for (int k = 10; k >= 1; --k) {
        const long t = static_cast<long>(k) * unit;
        if (static_cast<long>(count) > t + guard)
            return t;
    }
    return 0;
}

bool is_cut_point(const std::string& cp)
{
    return cp == "," || cp == "，" || cp == "。" || cp == "？";
}

}  // namespace

std::string chop_sentence_zh(const std::string& text, int unit)
{
    const utf8_string u(text);
    const std::size_t n = u.length();
    const long t = head_to_drop(n, unit, 2);
    if (t <= 0)
        return text;

    // The earliest punctuation in the window wins, which keeps the longest tail.
    for (long j = t - 5; j <= t + 2; ++j) {
        if (j <= 0)
            continue;
        const std::size_t from = u.byte_offset(j - 1);
        const std::string prev = text.substr(from, u.byte_offset(j) - from);
        if (is_cut_point(prev))
            return text.substr(u.byte_offset(j));
    }
    return text.substr(u.byte_offset(t));
}

std::string chop_sentence_en(const std::string& text, int unit)
{
    // Word i starts at starts[i]; blanks are not compressed, so two in a row make an empty word.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            starts.push_back(i + 1);
    }
    const std::size_t n = starts.size();
    const long t = head_to_drop(n, unit, 3);
    if (t <= 0)
        return text;

    // Joining words i.. with single blanks gives back the original text from word i on.
    for (long i = t - 3; i <= t + 2; ++i) {
        if (i <= 0)
            continue;
        const std::size_t word_end = starts[i] - 1;
        const std::size_t word_begin = starts[i - 1];
        if (word_end > word_begin) {
            const char last = text[word_end - 1];
            if (last == ',' || last == '.')
                return text.substr(starts[i]);
        }
    }
    return text.substr(starts[t]);
}
