#pragma once
// Reading the first target of an interpretation result.
#include <nlohmann/json_fwd.hpp>
#include <string>

// The first element of the result's `target` array when it is a non-empty array, else null.
const nlohmann::json* first_target(const nlohmann::json& result);

// True when `target` is an object holding every one of `members`. The service always sends them;
// a result without them is skipped rather than treated as an error of the task.
bool has_members(const nlohmann::json& target, std::initializer_list<const char*> members);

// A member as a string; a member of another kind throws the JSON reader's type error.
std::string string_member(const nlohmann::json& target, const char* name);
