/*
 * Declares the HTTPS client's error category and its codes; make_http_client_error pairs a code
 * with the shared category instance.
 */
#pragma once
// Error category of the HTTPS request client.
#include <boost/system/error_code.hpp>
#include <string>

class Http_client_err : public boost::system::error_category {
public:
    const char* name() const noexcept override;
    std::string message(int ev) const override;
};

extern const Http_client_err http_client_err;

namespace http_errc {
enum : int {
    // Codes start at 1 because a zero error_code means success.
    json_parse = 1,
    timeout = 2,
};
}

inline boost::system::error_code make_http_client_error(int code)
{
    return {code, http_client_err};
}
