#pragma once
// The service's demo translation of one line of text, used where a reply carries translations
// (the image translation's lines). It knows a few phrases; anything else comes back as a
// clearly marked echo, never as an error.
#include <string>

namespace service {

// `trans_type` is a direction such as "en2zh"; the text is UTF-8.
std::string demo_translate(const std::string& text, const std::string& trans_type);

}  // namespace service
