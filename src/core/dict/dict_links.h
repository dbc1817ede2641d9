#pragma once
// The links the dictionary and translation pages carry, and how the windows read them back:
//   "dict:" + percent-encoded word        look the word up
//   "pron:" + n + ":" + percent-encoded   read example n aloud
//   "show_more"                           open the full view (popup pages only)
// The headword's speaker link is the headword made with UrlEncode.
#include <optional>
#include <string>

extern const char* const show_more_link;

std::string dict_link(const std::string& word);
std::string pron_link(int example, const std::string& sentence);

// The decoded word of a "dict:" link; nothing for any other link.
std::optional<std::string> parse_dict_link(const std::string& link);

struct Pron_link {
    int example;
    std::string text;
};
// A "pron:" link whose ordinal has one or two digits; nothing for any other form.
std::optional<Pron_link> parse_pron_link(const std::string& link);
