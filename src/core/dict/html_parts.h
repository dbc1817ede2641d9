#pragma once
// Pieces shared by the page builders.
#include <cstdio>
#include <string>

namespace dict_html {

// A font size as the pages write it: 12 gives "12.0pt".
inline std::string pt(double size)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fpt", size);
    return buf;
}

// "font-size:12.0pt; " followed by the rest of a style.
inline std::string style(double size, const std::string& rest = {})
{
    return "font-size:" + pt(size) + ";" + (rest.empty() ? "" : " " + rest);
}

inline const char* doctype() { return "<!DOCTYPE html>"; }

// A page whose whole body is one message in red; the popup's error pages.
inline std::string red_page(const std::string& text)
{
    return std::string(doctype()) + "<html><head><meta charset=\"UTF-8\"></head><body style=\"color: red;\">" + text
        + "</body></html>";
}

}  // namespace dict_html
