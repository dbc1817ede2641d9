#pragma once
// Reading a dictionary reply the way the pages do: members of the wrong type are skipped, but a
// member read from something that is not an object is a structural error (thrown).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace dict_reply {

struct Structure_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The member `key` of `parent`, or null when it is absent. `parent` must be an object (or
// absent, i.e. null).
inline const nlohmann::json* member(const nlohmann::json* parent, const char* key)
{
    if (!parent || parent->is_null())
        return nullptr;
    if (!parent->is_object())
        throw Structure_error(std::string("not an object where \"") + key + "\" is read");
    const auto it = parent->find(key);
    return it == parent->end() ? nullptr : &*it;
}

inline const std::string* string_value(const nlohmann::json* value)
{
    return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

inline bool non_empty_string(const nlohmann::json* value)
{
    const std::string* s = string_value(value);
    return s && !s->empty();
}

inline bool non_empty_array(const nlohmann::json* value)
{
    return value && value->is_array() && !value->empty();
}

inline bool non_empty_object(const nlohmann::json* value)
{
    return value && value->is_object() && !value->empty();
}

// Calls `f(pos, explanation)` for each sense of `list` whose two members are strings; the others
// are skipped. Returns how many it called it for.
template <typename F>
int for_each_sense(const nlohmann::json* list, F&& f)
{
    if (!non_empty_array(list))
        return 0;
    int count = 0;
    for (const nlohmann::json& sense : *list) {
        if (!sense.is_object())
            continue;
        const std::string* pos = string_value(member(&sense, "pos"));
        const std::string* explanation = string_value(member(&sense, "explanation"));
        if (!pos || !explanation)
            continue;
        f(*pos, *explanation);
        ++count;
    }
    return count;
}

// How the page names an accent of the reply's pronunciations ("en-us" 美, "en" 英).
inline std::string accent_label(const std::string& key)
{
    if (key == "en-us")
        return "美";
    if (key == "en")
        return "英";
    return key;
}

}  // namespace dict_reply
