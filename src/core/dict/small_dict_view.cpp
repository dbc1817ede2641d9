// The selection popup's short dictionary page.
#include "core/dict/dict_links.h"
#include "core/dict/dict_view.h"
#include "core/dict/html_parts.h"
#include "core/dict/reply_reader.h"

using nlohmann::json;
using namespace dict_reply;
using dict_html::style;

// Unlike the hub builders, the error path also overwrites `html`, so the popup always has a page
// to show.
bool build_small_dict_view(const json& reply, std::string& html)
{
    try {
        if (!reply.is_object())
            throw Structure_error("the reply is not an object");
        std::ostringstream out;
        out << dict_html::doctype() << "<html><head><meta charset=\"UTF-8\"></head><body>";
        const json* dictionary = member(&reply, "dictionary");
        const json* entry = member(dictionary, "entry");
        // The headword is written as the service sends it, without escaping.
        if (non_empty_string(entry))
            out << "<div style=\"" << style(11, "font-weight:600; color: #333333; margin-bottom:10px;") << "\">"
                << *string_value(entry) << "</div>";
        const json* senses = member(dictionary, "explanations_ordinary");
        // With no sense list there is no "show more" link either, only the red "没有释义" line.
        if (!non_empty_array(senses)) {
            out << "<div style=\"" << style(9, "color: red;") << "\">没有释义</div>";
        } else {
            // Senses that are not objects, or whose pos or explanation is missing or not a string,
            // are skipped. A list of only such senses still gets the "show more" link.
            for (const json& sense : *senses) {
                if (!sense.is_object())
                    continue;
                const std::string* pos = string_value(member(&sense, "pos"));
                const std::string* explanation = string_value(member(&sense, "explanation"));
                if (pos && explanation)
                    out << "<div style=\"" << style(9, "margin-bottom:3px; color: #333333;") << "\">" << *pos << "  "
                        << *explanation << "</div>";
            }
            // show_more_link is a bare name, not a "dict:" or "pron:" link, so the window can tell
            // it apart from the others.
            out << "<br><a href=\"" << show_more_link << "\" style=\"" << style(9) << "\">显示更多</a>";
        }
        html = out.str();
        return true;
    } catch (const std::exception&) {
        html = dict_html::red_page("获取词典出错.");
        return false;
    }
}
