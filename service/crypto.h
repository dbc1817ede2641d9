#pragma once
// Base64 and HMAC for the service's tokens and request signatures (OpenSSL underneath).
#include <optional>
#include <string>

namespace service {

// Standard alphabet with '=' padding.
std::string base64_encode(const std::string& bytes);
// Nothing when the text is not padded standard Base64.
std::optional<std::string> base64_decode(const std::string& text);

std::string hmac_sha256(const std::string& key, const std::string& data);
// Lower-case hexadecimal.
std::string to_hex(const std::string& bytes);
// to_hex of the SHA-256 of the bytes, for request records.
std::string sha256_hex(const std::string& bytes);

// Compares in time that does not depend on where the strings differ.
bool equal_secrets(const std::string& a, const std::string& b);

}  // namespace service
