#include "core/subtitle/en_subtitle_status.h"

#include "core/subtitle/chop_sentence.h"
#include "core/subtitle/result_target.h"

#include <nlohmann/json.hpp>

namespace {

void append_sentence(std::string& acc, const std::string& s)
{
    if (!acc.empty())
        acc += ". ";
    acc += s;
}

// A line chopped out of a sentence usually starts mid-sentence: its leading capital (after any
// white space, as "^\s*[A-Z]" would match) is lowered.
void lower_leading_capital(std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    if (i < s.size() && s[i] >= 'A' && s[i] <= 'Z')
        s[i] = static_cast<char>(s[i] - 'A' + 'a');
}

}  // namespace

int En_subtitle_status::process_en_result(const nlohmann::json& result)
{
    const nlohmann::json* target = first_target(result);
    if (!target || !has_members(*target, {"text", "trans", "is_final", "stability"}))
        return 1;
    std::string text = string_member(*target, "text");
    std::string trans = string_member(*target, "trans");
    const bool is_final = target->at("is_final").get<bool>();
    const double stability = target->at("stability").get<double>();

    if (!is_final && (stability < 0.3 || text.size() <= 29))
        return 1;

    // While a long final line is on screen, short finals wait and lead the next line instead.
    if (last_final && shown_text.size() > 59 && pending_text.size() + text.size() <= 29) {
        if (is_final) {
            append_sentence(pending_text, text);
            append_sentence(pending_trans, trans);
        }
        return 2;
    }

    if (!pending_text.empty())
        text = pending_text + ". " + text;
    if (!pending_trans.empty())
        trans = pending_trans + ". " + trans;
    chopped_text = chop_sentence_en(text, 22);
    chopped_trans = chop_sentence_zh(trans, 36);
    lower_leading_capital(chopped_text);

    // A short line on screen is not replaced by a long one.
    if (shown_text.size() > 14 || chopped_text.size() <= 69) {
        shown_text = chopped_text;
        shown_trans = chopped_trans;
        last_final = is_final;
        if (is_final) {
            pending_text.clear();
            pending_trans.clear();
        }
        return 0;
    }
    return 2;
}
