#pragma once
// English speech shown continuously ("en2zh-c"): each acceptable result replaces the two lines
// with the tail of the growing sentence and of its translation.
#include <nlohmann/json_fwd.hpp>
#include <string>

class En_subtitle_status {
public:
    // 0: the shown pair changed and is to be emitted; 1: result ignored; 2: held back or kept
    // from replacing a short line, nothing to emit.
    int process_en_result(const nlohmann::json& result);

    std::string chopped_text;
    std::string chopped_trans;
    std::string shown_text;
    std::string shown_trans;
    // The result last shown was final.
    bool last_final = false;
    // Short final sentences held back while a long final line stays on screen, joined by ". ".
    std::string pending_text;
    std::string pending_trans;
};
