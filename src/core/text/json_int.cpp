/*
 * Reads a JSON integer into an int only when the stored integer fits. Unsigned and signed storage
 * are range-checked separately, and every other kind of value yields nothing.
 */
#include "core/text/json_int.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

std::optional<int> json_int(const nlohmann::json& value)
{
    // An unsigned value can only overflow upwards, so it is checked against INT_MAX alone.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u <= std::uint64_t(INT_MAX))
            return static_cast<int>(u);
    } else if (value.is_number_integer()) {
        const std::int64_t i = value.get<std::int64_t>();
        if (i >= INT_MIN && i <= INT_MAX)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> json_int_member(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return json_int(*it);
}
