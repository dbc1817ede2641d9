#pragma once
// Small stateless helpers on UTF-8 byte strings.
#include <string>

class utf8_string;

// Escapes " & ' < > for HTML; every other byte is copied.
std::string html_escape(const std::string& s);

// Percent-encoding with '+' for a space; letters, digits and "-._~" stay.
std::string UrlEncode(const std::string& s);

// Percent-encoding of every byte except letters, digits and "-._~" (a space becomes %20).
std::string percent_encode(const std::string& s);

// Inverse of UrlEncode (and of percent_encode). A '%' too close to the end drops the rest of the input.
std::string UrlDecode(const std::string& s);

// The loose phone-number check of the login: digits, one optional arbitrary character, digits.
bool is_phone_num(const std::string& s);

// Share of ASCII letters among the code points; 0 for an empty string.
float get_en_char_ratio(const utf8_string& u);

// 1 for Chinese (and for the empty string), 2 for English.
int is_chinese_or_english(const std::string& s);

// Lower-cases an image file suffix; "jpeg" becomes "jpg".
std::string normed_format(const std::string& suffix);
