/*
 * Accepts a subprotocol list only when every element sits at its fixed position under its expected
 * name. split cuts the list on commas, value_of strips each "name#" prefix, and flag turns the two
 * allowed spellings into a bool; any other spelling fails the whole parse.
 */
#include "interpretation_params.h"

#include <vector>

namespace service {

namespace {

// Empty pieces are kept: "a,,b" gives three elements and "" gives one empty element, so a stray
// comma changes the count and fails the size check.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(sep, at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return out;
        at = end + 1;
    }
}

// The value of "name#value", or nothing when the element has another name.
std::optional<std::string> value_of(const std::string& element, const std::string& name)
{
    if (element.rfind(name + "#", 0) != 0)
        return std::nullopt;
    return element.substr(name.size() + 1);
}

std::optional<bool> flag(const std::optional<std::string>& value, const char* yes, const char* no)
{
    if (value == yes)
        return true;
    // A missing element (nullopt) matches neither spelling, so it also yields nothing.
    if (value == no)
        return false;
    return std::nullopt;
}

}  // namespace

std::optional<Interpretation_params> parse_subprotocols(const std::string& list)
{
    const std::vector<std::string> e = split(list, ',');
    if ((e.size() != 7 && e.size() != 8) || e[0] != "subprotocols")
        return std::nullopt;

    Interpretation_params p;
    const auto lang = value_of(e[1], "lang");
    const auto interim = flag(value_of(e[2], "if_interim_results"), "true", "false");
    const auto interval = value_of(e[3], "trans_interval");
    const auto token = value_of(e[4], "token");
    const auto vip = flag(value_of(e[5], "vip"), "1", "0");
    const auto app = value_of(e[6], "app");
    // Only lang has to be non-empty; an empty token, trans_interval or app still passes here.
    if (!lang || lang->empty() || !interim || !interval || !token || !vip || !app)
        return std::nullopt;
    if (e.size() == 8 && e[7] != "skip-trans#true")
        return std::nullopt;

    p.lang = *lang;
    p.interim = *interim;
    p.trans_interval = *interval;
    p.token = *token;
    p.vip = *vip;
    p.app = *app;
    p.skip_trans = e.size() == 8;
    return p;
}

}  // namespace service
