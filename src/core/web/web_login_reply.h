#pragma once
// The landing page's answer at the end of a web login: a JSON object, possibly behind a UTF-8
// byte-order mark, with "status", "token", "name" and "is_vip".
#include <string>
#include <string_view>

struct Web_login_reply {
    enum class Outcome {
        logged_in,  // token (and name, is_vip) are set
        failed,     // the service said "status": "failed"
        malformed,  // not JSON, or no string token; error says why, without quoting the text
    };
    Outcome outcome = Outcome::malformed;
    std::string token;
    std::string name;    // empty unless the reply has a string "name"
    bool is_vip = false; // true only for the boolean true
    std::string error;
};

Web_login_reply parse_login_data(std::string_view text);
