#pragma once
// The dictionary pages built from a reply of the dictionary service: the hub's full page, its
// pronunciation bar, and the selection popup's short page. Pure functions, used on the GUI
// thread. Texts of the reply are written as the service sends them, except the words of the
// link lists, which are escaped.
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

extern const char* const pron_icon_idle;    // "://icon2/pron.png"
extern const char* const pron_icon_active;  // "://icon2/pron-active.png"

// The hub's page. `entry` receives the headword (the page itself does not show it);
// `active_example` is the ordinal of the example being read aloud, -1 for none. False when the
// reply's structure is wrong (a member that must be an object is not).
bool build_dict_view(const nlohmann::json& reply, std::string& html, std::string& entry, int active_example);

// The headword's speaker link with `icon`, then the pronunciations by accent.
bool build_pron_html(const nlohmann::json& reply, std::string& html, const std::string& icon);

// The popup's page: headword and ordinary senses with a "show more" link. On a wrong structure
// the page is a red error message and the result false.
bool build_small_dict_view(const nlohmann::json& reply, std::string& html);

// Appends a "dict:" link per string of `words`, separated by " / "; a non-string element is
// skipped but still counts for the separator. `section` only names the list for the reader.
void word_link_array(const std::string& section, const nlohmann::json& words, std::ostringstream& out);
