#pragma once
// Tail choppers for the continuous modes: keep the most recent part of a growing sentence so that
// it fits one subtitle line. Both work on the service's UTF-8 text.
#include <string>

// Counts code points; cuts preferably right after ",", "，", "。" or "？" near the boundary.
std::string chop_sentence_zh(const std::string& text, int unit);

// Counts words separated by single blanks; cuts preferably after a word ending in "," or ".".
std::string chop_sentence_en(const std::string& text, int unit);
