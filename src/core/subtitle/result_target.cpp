/*
 * Reads the first target of a result. first_target and has_members only test its shape and answer
 * null or false; string_member relies on those checks having passed.
 */
#include "core/subtitle/result_target.h"

#include <nlohmann/json.hpp>

const nlohmann::json* first_target(const nlohmann::json& result)
{
    if (!result.is_object())
        return nullptr;
    const auto it = result.find("target");
    if (it == result.end() || !it->is_array() || it->empty())
        return nullptr;
    return &it->front();
}

bool has_members(const nlohmann::json& target, std::initializer_list<const char*> members)
{
    if (!target.is_object())
        return false;
    for (const char* m : members) {
        if (!target.contains(m))
            return false;
    }
    return true;
}

std::string string_member(const nlohmann::json& target, const char* name)
{
    // at() throws when the member is absent, and get<std::string>() throws on a non-string.
    return target.at(name).get<std::string>();
}
