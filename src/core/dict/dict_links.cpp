/*
 * Builds and parses the link strings the dictionary and translation pages carry. The builders and
 * parsers share one prefix per link kind, so a link made by dict_link or pron_link parses back to
 * its word, or to its example number and sentence. Any string without the matching prefix parses
 * to nothing.
 */
#include "core/dict/dict_links.h"

#include "core/text/text_helpers.h"

const char* const show_more_link = "show_more";

namespace {

const std::string dict_prefix = "dict:";
const std::string pron_prefix = "pron:";

// compare clamps its count to the string's length, so a string shorter than the prefix simply
// fails to match.
bool starts_with(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string dict_link(const std::string& word)
{
    return dict_prefix + percent_encode(word);
}

std::string pron_link(int example, const std::string& sentence)
{
    return pron_prefix + std::to_string(example) + ":" + percent_encode(sentence);
}

// Percent-encoding on the way out and UrlDecode on the way back must stay paired for words with
// spaces, quotes or non-ASCII text to survive the round trip.
std::optional<std::string> parse_dict_link(const std::string& link)
{
    if (!starts_with(link, dict_prefix))
        return std::nullopt;
    return UrlDecode(link.substr(dict_prefix.size()));
}

std::optional<Pron_link> parse_pron_link(const std::string& link)
{
    if (!starts_with(link, pron_prefix))
        return std::nullopt;
    // The ordinal ends at the second colon, at index 6 or 7.
    const std::size_t colon = link.find(':', pron_prefix.size());
    // Only one or two digits are accepted, so n is at most 99 and cannot overflow.
    if (colon != 6 && colon != 7)
        return std::nullopt;
    int n = 0;
    for (std::size_t i = pron_prefix.size(); i < colon; ++i) {
        if (link[i] < '0' || link[i] > '9')
            return std::nullopt;
        n = n * 10 + (link[i] - '0');
    }
    return Pron_link{n, UrlDecode(link.substr(colon + 1))};
}
