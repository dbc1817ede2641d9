/*
 * Builds the two translation pages. The hub page puts the escaped translation above a divider and
 * the escaped source below it. The popup page shows at most small_trans_view_limit UTF-16 units
 * and appends a "show more" link when it cuts.
 */
#include "core/dict/trans_view.h"

#include "core/dict/dict_links.h"
#include "core/dict/html_parts.h"
#include "core/text/text_helpers.h"

using dict_html::style;

void build_trans_text_view(const QString& source, const QString& translation, QString& html)
{
    const std::string page = std::string(dict_html::doctype()) + "<html><body>" + "<p style=\"" + style(13.5, "color: #333;")
        + "\">" + html_escape(translation.toStdString()) + "</p>" + "<p align=\"center\" style=\""
        + style(9, "color: #999999;") + "\">-------------------- 原文 --------------------</p>" + "<p style=\""
        + style(13.5) + "\">" + html_escape(source.toStdString()) + "</p></body></html>";
    html = QString::fromStdString(page);
}

// An empty translation gets the red page and false.
bool build_small_trans_view(const QString& translation, std::string& html)
{
    if (translation.isEmpty()) {
        html = dict_html::red_page("没有翻译结果.");
        return false;
    }
    std::string body;
    if (translation.size() > small_trans_view_limit) {
        // Never cut between the two halves of a surrogate pair.
        int cut = small_trans_view_limit;
        // With the limit 200, if unit 199 is a high surrogate the cut moves to 199, so the pair
        // stays whole and is simply left out.
        if (translation.at(cut - 1).isHighSurrogate())
            --cut;
        body = translation.left(cut).toStdString() + "... <a href=\"" + show_more_link + "\" style=\"" + style(9)
            + "\">显示更多</a>";
    } else {
        body = translation.toStdString();
    }
    html = std::string(dict_html::doctype()) + "<html><body style=\"" + style(9, "margin-bottom:3px; color: #333333;")
        + "\">" + body + "</body></html>";
    return true;
}
