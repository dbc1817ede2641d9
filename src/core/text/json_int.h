#pragma once
// Integers in the JSON replies of peers. A value counts only when it is a JSON integer that fits
// in an int; a float (1e300, 0.5), a string ("0"), a boolean, an integer out of range (1e10
// written out) or a missing member all read as nothing, which each caller treats as its
// "missing or of the wrong type" case. get<int>() would instead accept 0.5 as 0 and convert
// 1e300 with undefined behaviour.
#include <nlohmann/json_fwd.hpp>

#include <optional>

std::optional<int> json_int(const nlohmann::json& value);
// The member `key` of `object`; nothing when `object` is not an object or lacks the member.
std::optional<int> json_int_member(const nlohmann::json& object, const char* key);
