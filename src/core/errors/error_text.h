#pragma once
// Turning an error code into the text a user sees.
#include <boost/system/error_code.hpp>
#include <string>

// The error's message as UTF-8. Messages of the operating system's own category come in the
// system's code page and are decoded first; the program's categories are UTF-8 already.
std::string error_detail(const boost::system::error_code& ec);

// Login paths: "网络连接错误, " + the system text for the "system" category, the message
// itself for any other category.
std::string login_error_text(const boost::system::error_code& ec);
