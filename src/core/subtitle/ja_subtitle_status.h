#pragma once
// Japanese speech shown continuously ("ja2zh-c"): each acceptable result replaces the two lines
// with the tail of the growing sentence and of its translation.
#include <nlohmann/json_fwd.hpp>
#include <string>

class Ja_subtitle_status {
public:
    // 0: the shown pair changed and is to be emitted; 1: result ignored, nothing to emit.
    int process_result(const nlohmann::json& result);

    std::string chopped_text;
    std::string chopped_trans;
    std::string shown_text;
    std::string shown_trans;
};
