/*
 * Trims ASCII blanks and looks up dictionary entries, letting the scenario's entries shadow the
 * built-in demo dictionary.
 */
#include "demo_data.h"

#include <cctype>

namespace service {

std::string trim_blanks(const std::string& text)
{
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // Both ends are trimmed: for "  cat\n", first is 2 and last is 4, so substr(2, 3) is "cat".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

nlohmann::json find_dictionary_entry(const nlohmann::json& scenario_entries, const std::string& word)
{
    std::string lower = word;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The exact word is tried in both sources before the lower-cased form.
    for (const std::string& key : {word, lower}) {
        for (const nlohmann::json* entries : {&scenario_entries, &demo_dictionary()}) {
            if (entries->is_object() && entries->contains(key))
                return entries->at(key);
        }
    }
    return nullptr;
}

}  // namespace service
