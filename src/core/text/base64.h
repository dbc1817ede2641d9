#pragma once
// Standard Base64 (RFC 4648 alphabet, with '=' padding).
#include <optional>
#include <string>
#include <string_view>

std::string base64_encode(std::string_view bytes);

// Strict: the length is a multiple of four, only the alphabet is used and padding appears only
// at the end. Anything else gives nothing, so a damaged reply is noticed rather than half read.
std::optional<std::string> base64_decode(std::string_view text);
