/*
 * Flattens a dictionary reply into clipboard text. The headword is followed on its own line by its
 * non-empty pronunciations. Each ordinary sense then gets one line, and the professional senses
 * get lines under a "专业释义" heading. The reply_reader helpers skip members of the wrong type, and a
 * structural error yields an empty string rather than partial text.
 */
#include "core/dict/dict_plain_text.h"

#include "core/dict/reply_reader.h"

#include <sstream>

using nlohmann::json;
using namespace dict_reply;

namespace {

// "pos  explanation" per sense whose two members are strings; false when none was written.
bool sense_lines(std::ostringstream& out, const json* list)
{
    // The `> 0` turns for_each_sense's count into "did anything get written", which the caller
    // uses to decide on a heading.
    return for_each_sense(list, [&](const std::string& pos, const std::string& explanation) {
        out << '\n' << pos << (pos.empty() ? "" : "  ") << explanation;
    }) > 0;
}

}  // namespace

std::string dict_plain_text(const json& reply)
{
    try {
        if (!reply.is_object())
            return {};
        const json* dictionary = member(&reply, "dictionary");
        std::ostringstream out;
        if (const std::string* entry = string_value(member(dictionary, "entry")))
            out << *entry;
        const json* prons = member(dictionary, "prons");
        // Accents whose text is empty or not a string are skipped, so no bare label like "美"
        // appears.
        if (prons && prons->is_object())
            for (const auto& [accent, text] : prons->items())
                if (text.is_string() && !text.get_ref<const std::string&>().empty())
                    out << "  " << accent_label(accent) << " " << text.get_ref<const std::string&>();
        sense_lines(out, member(dictionary, "explanations_ordinary"));
        // Professional senses go to their own buffer first, so the "专业释义" heading is written only
        // when at least one sense made it through.
        std::ostringstream professional;
        if (sense_lines(professional, member(dictionary, "explanations_professional")))
            out << "\n专业释义" << professional.str();
        std::string text = out.str();
        // A reply without a headword would start with the line break of its first sense.
        if (!text.empty() && text.front() == '\n')
            text.erase(0, 1);
        return text;
    } catch (const Structure_error&) {
        return {};
    }
}
