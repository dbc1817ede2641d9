#pragma once
// The demo's dictionary and translations (service/data/), compiled into the service.
#include <nlohmann/json.hpp>
#include <string>

namespace service {

// Headword to a complete reply of the dictionary service (without "rc").
const nlohmann::json& demo_dictionary();
// Direction to source sentence to translation.
const nlohmann::json& demo_translations();

// The text without leading and trailing ASCII white space.
std::string trim_blanks(const std::string& text);

// The entry of `word` in the demo dictionary merged with the scenario's own entries (which win);
// exact match first, then the lower-cased word. Null when there is none.
nlohmann::json find_dictionary_entry(const nlohmann::json& scenario_entries, const std::string& word);

}  // namespace service
