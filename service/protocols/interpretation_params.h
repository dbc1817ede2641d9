#pragma once
// The task parameters an interpretation client sends as its WebSocket subprotocol list:
// "subprotocols,lang#..,if_interim_results#..,trans_interval#..,token#..,vip#..,app#.." and,
// when the client wants no translation, ",skip-trans#true".
#include <optional>
#include <string>

namespace service {

struct Interpretation_params {
    std::string lang;
    bool interim = false;
    std::string trans_interval;
    std::string token;
    bool vip = false;
    std::string app;
    bool skip_trans = false;
};

// Nothing when the list is not exactly in that form and order.
std::optional<Interpretation_params> parse_subprotocols(const std::string& list);

}  // namespace service
