// The hub's pronunciation bar beside the headword.
#include "core/dict/dict_view.h"

#include "core/dict/html_parts.h"
#include "core/dict/reply_reader.h"
#include "core/text/text_helpers.h"

using nlohmann::json;
using namespace dict_reply;

// Returns false on a wrong structure and then leaves `html` untouched.
bool build_pron_html(const json& reply, std::string& html, const std::string& icon)
{
    try {
        if (!reply.is_object())
            throw Structure_error("the reply is not an object");
        std::ostringstream out;
        out << dict_html::doctype() << "<html><head><meta charset=\"UTF-8\"></head><body>";
        const json* dictionary = member(&reply, "dictionary");
        const json* entry = member(dictionary, "entry");
        // The link is the headword itself: the window reads it aloud.
        if (non_empty_string(entry))
            out << "<a href=\"" << UrlEncode(*string_value(entry)) << "\"><img src=\"" << icon
                << "\" height=\"22\"></a> &nbsp;";
        // Pronunciations come in the object's iteration order, each labelled through accent_label.
        const json* prons = member(dictionary, "prons");
        if (prons && prons->is_object()) {
            // The flag is cleared after every member, a non-string one included. When the first
            // member is skipped, the first label shown is therefore preceded by a separator.
            bool first_member = true;
            for (const auto& [accent, text] : prons->items()) {
                if (text.is_string()) {
                    if (!first_member)
                        out << " &nbsp; ";
                    out << "<span style=\"" << dict_html::style(12, "color: #666666;") << "\">" << accent_label(accent)
                        << " " << text.get_ref<const std::string&>() << "</span>";
                }
                first_member = false;
            }
        }
        // Only reached when every member() call succeeded, so the caller never receives a
        // half-built page.
        html = out.str();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
