#include "core/history/sub_history_html.h"

#include "core/text/text_helpers.h"

#include <QByteArray>

std::string sub_history_html(const std::deque<Subtitle_info>& lines, bool recognising)
{
    // QByteArray::number ignores the user's locale, so the size never reads "13,0".
    static const std::string font_pt = QByteArray::number(13.0, 'f', 1).toStdString();
    std::string html = "\n<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<body>\n";
    for (const Subtitle_info& line : lines) {
        if (line.is_date_line) {
            html += "<p style=\"color: #999999; margin-top:15px; font-size:" + font_pt + "pt;\">" +
                    html_escape(line.text) + "</p>";
            continue;
        }
        html += "<p style=\"color: #333333; margin-top:15px; margin-bottom:3px; padding-bottom:0px; "
                "font-size:" + font_pt + "pt;\">" + html_escape(line.text) + "</p>\n"
                "<p style=\"color: #333333; margin-top:3px; padding-top:0px; font-size:" + font_pt +
                "pt;\">" + html_escape(line.trans) + "</p>";
    }
    if (recognising)
        html += "<p style=\"color: #999999; font-size:" + font_pt + "pt;\">识别中…</p>";
    return html;
}
