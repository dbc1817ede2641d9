/*
 * Maps a Boost error code to the text shown to users, decoding the operating system's messages
 * from its code page.
 */
#include "core/errors/error_text.h"

#include "core/errors/system_error_text.h"

#include <cstring>

std::string error_detail(const boost::system::error_code& ec)
{
    // The names are compared as strings, since name() returns a const char* whose address could
    // differ from this literal's.
    if (std::strcmp(ec.category().name(), "system") == 0)
        return system_text_to_utf8(ec.message());
    return ec.message();
}

std::string login_error_text(const boost::system::error_code& ec)
{
    if (std::strcmp(ec.category().name(), "system") == 0)
        return "网络连接错误, " + system_text_to_utf8(ec.message());
    return ec.message();
}
