#pragma once
// A dictionary reply as the plain text the copy button puts on the clipboard: the headword line
// (headword and its pronunciations) and the senses, one per line. Links, examples and the
// encyclopedia box stay on the page.
#include <nlohmann/json.hpp>
#include <string>

// Empty when the reply holds no headword and no sense (or its structure is wrong).
std::string dict_plain_text(const nlohmann::json& reply);
