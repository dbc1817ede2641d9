// The hub's dictionary page, section by section, in the order the page shows them.
#include "core/dict/dict_view.h"

#include "core/dict/dict_links.h"
#include "core/dict/html_parts.h"
#include "core/dict/reply_reader.h"
#include "core/text/text_helpers.h"

using nlohmann::json;
using namespace dict_reply;
using dict_html::style;

// Example n gets the active icon when n equals active_example; -1 therefore matches none.
const char* const pron_icon_idle = "://icon2/pron.png";
const char* const pron_icon_active = "://icon2/pron-active.png";

// The word is percent-encoded for the href and HTML-escaped for the visible text.
void word_link_array(const std::string& /*section*/, const json& words, std::ostringstream& out)
{
    if (!words.is_array())
        return;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i].is_string())
            continue;
        const std::string& w = words[i].get_ref<const std::string&>();
        if (i > 0)
            out << " / ";
        out << "<a href=\"" << dict_link(w) << "\">" << html_escape(w) << "</a>";
    }
}

namespace {

void section_title(std::ostringstream& out, const char* title)
{
    out << "<p style=\"" << style(15, "font-weight:bold; color: #333333;") << "\">" << title << "</p>";
}

// 释义 and 专业释义: part of speech and sense, one line each.
void senses(std::ostringstream& out, const json* list, const char* title)
{
    // An empty or absent list writes nothing, not even the title.
    if (!non_empty_array(list))
        return;
    out << "<div style=\"" << style(12, "margin-bottom:12px; color: #333333;") << "\">" << title << "</div>";
    for_each_sense(list, [&](const std::string& pos, const std::string& explanation) {
        out << "<div style=\"" << style(12, "margin-bottom:3px; color: #333333;") << "\">" << pos
            << " &nbsp;&nbsp;&nbsp; " << explanation << "</div>";
    });
}

// 同义词 and 反义词: a list of words to look up.
void word_list(std::ostringstream& out, const json* list, const char* title, const char* section)
{
    // An array holding only non-strings still gets its title and an empty paragraph.
    if (!non_empty_array(list))
        return;
    section_title(out, title);
    out << "<p style=\"" << style(12, "color: #2E86EB;") << "\">";
    word_link_array(section, *list, out);
    out << "</p>";
}

// 记一记: memory aids, shown even when the block is empty.
void recite(std::ostringstream& out, const json* block)
{
    // Any object, even {}, gets the heading and an empty div.
    if (!block || !block->is_object())
        return;
    section_title(out, "记一记");
    out << "<div style=\"" << style(12, "color:#333333;") << "\">";
    const json* level = member(block, "level");
    if (non_empty_array(level)) {
        out << "水平: &nbsp;";
        // Unlike word_link_array, the separator goes only between levels actually written.
        bool first = true;
        for (const json& l : *level) {
            if (!l.is_string())
                continue;
            out << (first ? "" : " / ") << l.get_ref<const std::string&>();
            first = false;
        }
        out << "<br>";
    }
    const json* etymology = member(block, "etymology");
    if (non_empty_string(etymology))
        out << "词源: &nbsp; " << *string_value(etymology) << "<br>";
    // Each list that is present and non-empty gets its own labelled line of word links, in this
    // order.
    const std::pair<const char*, const char*> lists[] = {
        {"cognate", "同根词: &nbsp; "}, {"homonym", "谐音: &nbsp; "}, {"similar", "形近词: &nbsp; "}};
    for (const auto& [key, label] : lists) {
        const json* words = member(block, key);
        if (!non_empty_array(words))
            continue;
        out << label;
        word_link_array(key, *words, out);
        out << "<br>";
    }
    const json* other = member(block, "other");
    if (non_empty_string(other))
        out << "补充: &nbsp; " << *string_value(other);
    out << "</div>";
}

// Every occurrence of `word` in `sentence`, left to right without overlaps, replaced by `marked`.
std::string highlight(const std::string& sentence, const std::string& word, const std::string& marked)
{
    // Besides saving work, this guard matters: find("") matches at `from`, so with an empty word
    // the loop would never advance.
    if (word.empty() || sentence.empty())
        return sentence;
    std::string out;
    std::size_t from = 0;
    // For sentence "a cat, a cat" and word "cat" the output is "a " + marked + ", a " + marked,
    // then an empty tail. For "aaa" and word "aa" there is only one replacement, because the
    // search resumes after the match.
    for (std::size_t at; (at = sentence.find(word, from)) != std::string::npos; from = at + word.size())
        out.append(sentence, from, at - from).append(marked);
    return out.append(sentence, from, std::string::npos);
}

// 例句: examples by category, each with a speaker link numbered across all categories.
void examples(std::ostringstream& out, const json* categories, const std::string& entry, int active_example)
{
    if (!non_empty_object(categories))
        return;
    section_title(out, "例句");
    const std::string marked = "<span style=\"color:rgb(0, 185, 119)\">" + entry + "</span>";
    // The count runs across all categories, and skipped pairs do not advance it, so each speaker
    // link's ordinal matches the active_example value it compares against.
    int counter = 0;
    for (const auto& [category, pairs] : categories->items()) {
        if (!pairs.is_array())
            continue;
        out << "<div style=\"" << style(13.5, "font-style:italic; font-weight:400; height: 30px; color: #333333;")
            << "\">" << category << "</div>";
        for (const json& pair : pairs) {
            // Each example must be exactly [sentence, translation], both strings.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                continue;
            const std::string& sentence = pair[0].get_ref<const std::string&>();
            const char* icon = counter == active_example ? pron_icon_active : pron_icon_idle;
            out << "<div style=\"" << style(12, "color: #333333; margin-bottom:5px;") << "\">"
                << highlight(sentence, entry, marked) << "<a href=\"" << pron_link(counter, sentence)
                << "\"><img src=\"" << icon
                << "\" width=\"20\" height=\"20\" style=\"width:18px; height:18px; float:right;\"></a></div>";
            out << "<div style=\"" << style(12, "color: #333333; margin-bottom:10px;") << "\">"
                << pair[1].get_ref<const std::string&>() << "</div>";
            ++counter;
        }
    }
    out << "<div align=\"right\" style=\"" << style(9, "color: #333333; text-align:right;")
        << "\">数据来源: Wiktionary</div>";
}

// 百科: the encyclopedia box with its source line and a link to the article.
void wiki(std::ostringstream& out, const json* box)
{
    // An absent or empty box writes nothing; a present box that is not an object makes member()
    // below throw.
    if (!non_empty_object(box))
        return;
    section_title(out, "百科");
    const json* item = member(box, "item");
    const json* item_source = member(item, "source");
    const json* item_target = member(item, "target");
    // member() passes null through, so a missing "description" gives null here, while a non-object
    // description throws.
    const json* description = member(member(box, "description"), "source");
    const json* sitelink = member(box, "sitelink");

    out << "<table width=\"700\" style=\"width:700px; margin-top:3px; margin-bottom:10px;\">";
    out << "<tr><td style=\"" << style(9) << "\">";
    // When only one side is a string, the other is written as empty text around the spacer.
    if (non_empty_string(item_source) || non_empty_string(item_target)) {
        out << "<span style=\"" << style(12, "color: #333333; margin-bottom:3px ") << "\">"
            << (string_value(item_source) ? *string_value(item_source) : "") << " &nbsp; "
            << (string_value(item_target) ? *string_value(item_target) : "") << "</span>";
    }
    out << "</td><td rowspan=\"2\" align=\"right\" width=\"120\"></td></tr>";
    out << "<tr><td width=\"30%\" style=\"" << style(9) << "\">";
    if (non_empty_string(description))
        out << "<span style=\"" << style(12) << "\">" << *string_value(description) << "</span>";
    out << "</td></tr></table>";

    out << "<table width=\"700\" style=\"width:700px;\"><tr><td width=\"30%\" style=\"" << style(9)
        << "\">来源 维基百科 &nbsp;&nbsp;&nbsp;<span style=\""
        << style(9,
                 "margin-left:10px; background:#00B977; border-radius: 15px; color: #FFFFFF; width:46px; "
                 "height: 20px; line-height: 20px; text-align: center;")
        << "\">网页</span></td><td></td>";
    // The address comes from the service: escaped, so it cannot end the attribute early.
    if (non_empty_string(sitelink))
        out << "<td width=\"30%\" align=\"right\"><a href=\"" << html_escape(*string_value(sitelink)) << "\" style=\""
            << style(9) << "\">查看原文</a></td>";
    out << "</tr></table><br>";
}

}  // namespace

// Sections are written in a fixed order. Any std::exception, including Structure_error and
// nlohmann's own, returns false.
bool build_dict_view(const json& reply, std::string& html, std::string& entry, int active_example)
{
    try {
        if (!reply.is_object())
            throw Structure_error("the reply is not an object");
        std::ostringstream out;
        out << dict_html::doctype()
            << "<html><head><meta charset=\"UTF-8\"><title>dict_view</title></head><body style=\"width:724px;\">";

        const json* dictionary = member(&reply, "dictionary");
        const std::string* headword = string_value(member(dictionary, "entry"));
        // Set before any section is built, so `entry` is filled in even when a later section
        // throws. An absent headword gives an empty entry, and highlight() then leaves sentences
        // as they are.
        entry = headword ? *headword : std::string();

        senses(out, member(dictionary, "explanations_ordinary"), "释义");
        senses(out, member(dictionary, "explanations_professional"), "专业释义");
        word_list(out, member(dictionary, "synonym"), "同义词", "synonym");
        word_list(out, member(dictionary, "antonym"), "反义词", "antonym");
        recite(out, member(dictionary, "recite"));
        examples(out, member(dictionary, "example"), entry, active_example);
        wiki(out, member(&reply, "wiki"));

        // `html` is assigned only here, so on failure it keeps the caller's previous page.
        html = out.str();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
