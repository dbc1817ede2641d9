#pragma once
// The program's own error category: failures whose messages are the fixed user texts.
#include <boost/system/error_code.hpp>
#include <string>

class Subtitle_app_err : public boost::system::error_category {
public:
    const char* name() const noexcept override;
    std::string message(int ev) const override;
};

extern const Subtitle_app_err subtitle_app_err;

// Codes of Subtitle_app_err.
namespace app_errc {
enum : int {
    json_parse = 1,
    sms_code_send_failed = 2,
    bad_phone_number = 3,
    missing_code = 4,
    code_not_requested = 5,
    wrong_code = 6,
    login_failed = 7,
    login_timeout = 8,
    server_closed = 9,
    missing_area_code = 10,
};
}

inline boost::system::error_code make_app_error(int code)
{
    return {code, subtitle_app_err};
}
