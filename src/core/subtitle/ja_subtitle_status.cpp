/*
 * Filters each Japanese result and, when it passes, replaces the shown pair with the chopped
 * tails.
 */
#include "core/subtitle/ja_subtitle_status.h"

#include "core/subtitle/chop_sentence.h"
#include "core/subtitle/result_target.h"

#include <nlohmann/json.hpp>

int Ja_subtitle_status::process_result(const nlohmann::json& result)
{
    const nlohmann::json* target = first_target(result);
    if (!target || !has_members(*target, {"text", "trans", "is_final", "stability"}))
        return 1;
    const std::string text = string_member(*target, "text");
    const std::string trans = string_member(*target, "trans");
    const bool is_final = target->at("is_final").get<bool>();
    const double stability = target->at("stability").get<double>();

    // Sizes are UTF-8 bytes; final results skip this filter.
    if (!is_final && (stability < 0.6 || text.size() <= 24 || (shown_text.size() > 39 && text.size() <= 29)))
        return 1;

    // `chopped_text` is updated even when the result is then refused with 1.
    chopped_text = chop_sentence_zh(text, 40);
    // A short line on screen is not replaced by a long one.
    if (shown_text.size() > 19 || chopped_text.size() <= 89) {
        // The translation is chopped only when the pair is replaced.
        chopped_trans = chop_sentence_zh(trans, 34);
        shown_text = chopped_text;
        shown_trans = chopped_trans;
        return 0;
    }
    return 1;
}
