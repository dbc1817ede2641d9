/*
 * Builds the rich text of the history view from a list of history lines: a date line becomes a
 * grey heading, each sentence becomes two paragraphs (text, then translation), and a sentence
 * carrying a session start is preceded by a rule and the start stamp. A helper escapes each
 * sentence while wrapping every case-insensitive match of `marked` in a highlighted span. The
 * latest date heading is remembered through the loop, so a session start on that same day can be
 * shown by its time alone.
 */
#include "core/history/sub_history_html.h"

#include "core/history/history_sessions.h"
#include "core/text/text_helpers.h"

#include <QByteArray>

namespace {

// The text escaped, with every occurrence of `marked` on a highlight.
std::string escaped_marking(const std::string& text, const QString& marked)
{
    // An empty `marked` would be found at every position without `from` ever moving on, so it
    // returns the plain escaped text.
    if (marked.isEmpty())
        return html_escape(text);
    // Searching and slicing on the QString keeps the offsets in units of the decoded text rather
    // than UTF-8 bytes.
    const QString whole = QString::fromStdString(text);
    std::string html;
    int from = 0;
    for (int at = whole.indexOf(marked, 0, Qt::CaseInsensitive); at >= 0;
         at = whole.indexOf(marked, from, Qt::CaseInsensitive)) {
        html += html_escape(whole.mid(from, at - from).toStdString());
        // The highlighted slice is taken from the sentence, not from `marked`, so its own case is
        // kept: "Hello hello" marked "HELLO" shows "Hello" and "hello" highlighted.
        html += "<span style=\"background-color: #ffe08a;\">" + html_escape(whole.mid(at, marked.size()).toStdString()) +
                "</span>";
        // The search goes on after the match, so overlapping occurrences are not marked twice:
        // "aaa" marked "aa" highlights only the first two letters.
        from = at + marked.size();
    }
    return html + html_escape(whole.mid(from).toStdString());
}

}  // namespace

std::string sub_history_html(const std::deque<Subtitle_info>& lines, bool recognising, const QString& marked)
{
    // QByteArray::number ignores the user's locale, so the size never reads "13,0".
    static const std::string font_pt = QByteArray::number(13.0, 'f', 1).toStdString();
    std::string html = "\n<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<body>\n";
    std::string day;
    for (const Subtitle_info& line : lines) {
        if (line.is_date_line) {
            day = line.text;
            html += "<p style=\"color: #999999; margin-top:15px; font-size:" + font_pt + "pt;\">" +
                    html_escape(line.text) + "</p>";
            continue;
        }
        if (!line.session_start.empty()) {
            const std::string time = stamp_time(line.session_start);
            // Only the time is shown when the session began on the day of the heading above and
            // the stamp has a time part; otherwise the whole stamp, for example for a session
            // begun on an earlier day.
            const std::string shown = stamp_date(line.session_start) == day && !time.empty() ? time : line.session_start;
            html += "<hr style=\"color: #dddddd;\"/><p style=\"color: #2e8b57; margin-top:6px; font-size:" + font_pt +
                    "pt;\">同传开始 " + html_escape(shown) + "</p>";
        }
        html += "<p style=\"color: #333333; margin-top:15px; margin-bottom:3px; padding-bottom:0px; "
                "font-size:" + font_pt + "pt;\">" + escaped_marking(line.text, marked) + "</p>\n"
                "<p style=\"color: #333333; margin-top:3px; padding-top:0px; font-size:" + font_pt +
                "pt;\">" + escaped_marking(line.trans, marked) + "</p>";
    }
    // Appended after every line, so the status stays the last thing in the view.
    if (recognising)
        html += "<p style=\"color: #999999; font-size:" + font_pt + "pt;\">识别中…</p>";
    return html;
}
