#pragma once
#include <string>

// Error texts of the operating system arrive in the system's own encoding; this returns them
// as UTF-8 for display. On Linux that encoding is the locale's.
std::string system_text_to_utf8(const std::string& text);
