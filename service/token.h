#pragma once
// The service's own HS256 JSON Web Tokens: the user tokens of the login and the access tokens
// of the token service.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace service {

std::string sign_token(const nlohmann::json& claims, const std::string& secret);

// The claims of a token signed with `secret`; nothing when the token is malformed, signed
// otherwise, or expired.
std::optional<nlohmann::json> verify_token(const std::string& token, const std::string& secret);

}  // namespace service
