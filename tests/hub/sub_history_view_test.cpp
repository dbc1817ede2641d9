/*
 * Tests the history view. It checks the HTML built from history lines and the rule that decides
 * whether the scroll bar follows new lines. It checks paging over 50-sentence pages with the "pre"
 * (older) and "next" (newer) buttons, where page 0 is the newest. It also checks how
 * Sub_history_pager's scroll callbacks keep the view at the bottom. Scrolled_view models the
 * scroll bar and calls the pager's callbacks in the order the hub does, so the pager's answers
 * decide where its value ends up.
 */
#include "core/history/sub_history_html.h"
#include "core/history/sub_history_pager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The marker sub_history_html appends only when asked to show that recognition is running.
const std::string recognising = "识别中…";

TEST(Sub_history_html, page_with_date_line_entries_and_escaping)
{
    // The fields are given in order: text, translation, and whether the line is a date line. A
    // date line carries its date as its text.
    const std::deque<Subtitle_info> lines = {
        {"2024-05-01", "", true},
        {"Tom & \"Jerry\"", "<汤姆>'s", false},
        {"你好", "", false},
    };
    const std::string head = "\n<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<body>\n";
    // A date line is one grey paragraph. Each sentence is two paragraphs, the source with
    // margin-bottom:3px and the translation with margin-top:3px, and the translation is empty for
    // 你好. Both escape &, ", <, > and '.
    const std::string body =
        "<p style=\"color: #999999; margin-top:15px; font-size:13.0pt;\">2024-05-01</p>"
        "<p style=\"color: #333333; margin-top:15px; margin-bottom:3px; padding-bottom:0px; "
        "font-size:13.0pt;\">Tom &amp; &quot;Jerry&quot;</p>\n"
        "<p style=\"color: #333333; margin-top:3px; padding-top:0px; font-size:13.0pt;\">"
        "&lt;汤姆&gt;&apos;s</p>"
        "<p style=\"color: #333333; margin-top:15px; margin-bottom:3px; padding-bottom:0px; "
        "font-size:13.0pt;\">你好</p>\n"
        "<p style=\"color: #333333; margin-top:3px; padding-top:0px; font-size:13.0pt;\"></p>";
    const std::string tail = "<p style=\"color: #999999; font-size:13.0pt;\">识别中…</p>";

    EXPECT_EQ(sub_history_html(lines, false), head + body);
    EXPECT_EQ(sub_history_html(lines, true), head + body + tail);
    EXPECT_EQ(sub_history_html({}, false), head);
}

TEST(Sub_history_view, auto_scroll_rule)
{
    struct Case {
        int value, minimum, maximum;
        bool follow;
    };
    // The cases fit this rule: follow when maximum is 0; otherwise follow only when maximum −
    // value is less than 4 % of maximum − minimum. So {7, 7, 7} does not follow, because 0 is not
    // less than 0.
    const std::vector<Case> cases = {
        {0, 0, 0, true},        // nothing to scroll yet
        {0, -5, 0, true},       // a maximum of 0 wins over everything else
        {7, 7, 7, false},       // empty range away from 0
        {100, 0, 100, true},    // at the bottom
        {97, 0, 100, true},     // 3 % above it
        {96, 0, 100, false},    // 4 % is already too far
        {961, 0, 1000, true},
        {960, 0, 1000, false},
        {0, 0, 100, false},     // at the top
        {147, 50, 150, true},   // 3 of a range of 100
        {145, 50, 150, false},  // 5 of it
    };
    for (const Case& c : cases)
        EXPECT_EQ(should_auto_scroll_subtitle_bar(c.value, c.minimum, c.maximum), c.follow)
            << c.value << " in [" << c.minimum << ", " << c.maximum << "]";
}

// Only a sentence's source paragraph has margin-bottom:3px, so date lines and translations are not
// counted.
int sentence_count(const std::string& html)
{
    int n = 0;
    for (auto at = html.find("margin-bottom:3px"); at != std::string::npos;
         at = html.find("margin-bottom:3px", at + 1))
        ++n;
    return n;
}

// With 120 sentences, page 0 holds s71..s120, page 1 s21..s70 and page 2 s1..s20. "next" is
// refused on page 0 and "pre" on page 2, and each refusal leaves the page where it was.
TEST(Sub_history_view, page_buttons_over_120_sentences)
{
    Date_to_subtitle_info_queue history;
    for (int i = 1; i <= 120; ++i)
        history.add_on_date("2024-05-01", "s" + std::to_string(i), "");
    Sub_history_pager pager(history);

    // Each step: the button pressed (or none), whether the page moves, and what is on view then.
    struct Step {
        const char* press;  // "pre", "next" or "" for a plain render
        bool moves;
        unsigned long long page;
        int sentences;
        bool pre_enabled, next_enabled;
    };
    const std::vector<Step> steps = {
        {"", false, 0, 50, true, false},
        {"next", false, 0, 50, true, false},
        {"pre", true, 1, 50, true, true},
        {"pre", true, 2, 20, false, true},
        {"pre", false, 2, 20, false, true},
        {"next", true, 1, 50, true, true},
        {"next", true, 0, 50, true, false},
    };
    std::string html;
    for (const Step& s : steps) {
        const std::string press = s.press;
        const bool moved = press == "pre" ? pager.pre_page() : press == "next" ? pager.next_page() : false;
        EXPECT_EQ(moved, s.moves) << press << " to page " << s.page;
        // After a refused press the earlier html stays in use, so the checks below confirm that
        // the view did not change.
        if (moved || press.empty())
            html = pager.render(true);
        EXPECT_EQ(pager.page(), s.page);
        EXPECT_EQ(sentence_count(html), s.sentences) << "page " << s.page;
        EXPECT_EQ(pager.pre_enabled(), s.pre_enabled) << "page " << s.page;
        EXPECT_EQ(pager.next_enabled(), s.next_enabled) << "page " << s.page;
        EXPECT_EQ(html.find(recognising) != std::string::npos, s.page == 0) << "page " << s.page;
    }
    // The walk ends back on page 0, so s120 is on view and s70, which belongs to page 1, is not.
    EXPECT_NE(html.find(">s120<"), std::string::npos);
    EXPECT_EQ(html.find(">s70<"), std::string::npos);
}

// The marker appears only on page 0 and only while running. show_latest returns to page 0 from an
// older page.
TEST(Sub_history_view, recognising_only_on_the_newest_page_while_running)
{
    Date_to_subtitle_info_queue history;
    for (int i = 0; i < 60; ++i)
        history.add_on_date("2024-05-01", "s", "t");
    Sub_history_pager pager(history);
    EXPECT_NE(pager.render(true).find(recognising), std::string::npos);
    EXPECT_EQ(pager.render(false).find(recognising), std::string::npos);
    ASSERT_TRUE(pager.pre_page());
    EXPECT_EQ(pager.render(true).find(recognising), std::string::npos);
    pager.show_latest();
    EXPECT_EQ(pager.page(), 0u);
    EXPECT_NE(pager.render(true).find(recognising), std::string::npos);
}

TEST(Sub_history_view, pre_stops_by_the_count_even_when_the_oldest_day_is_empty)
{
    // A day loaded without sentences keeps the page from reporting the end; the count still
    // stops "上一页" on the first press.
    QTemporaryDir dir;
    QFile file(sub_history_file_path(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"2024-05-01":[],"2024-05-02":[{"text":"a","trans":"A"}]})");
    file.close();
    Date_to_subtitle_info_queue history;
    history.load_from_jstr_file(dir.path());
    // The empty older day is kept, so the pager sees two days but only one sentence.
    ASSERT_EQ(history.days().size(), 2u);
    Sub_history_pager pager(history);
    pager.render(false);
    EXPECT_TRUE(pager.pre_enabled());
    EXPECT_FALSE(pager.pre_page());
    EXPECT_FALSE(pager.pre_enabled());
    EXPECT_EQ(pager.page(), 0u);
}

// The interpretation page's scroll bar as the hub drives it: a line adds 20 pixels to a 100
// pixel high view, and the bar's range follows after the label is laid out again.
class Scrolled_view {
public:
    explicit Scrolled_view(Sub_history_pager& pager) : pager_(pager) {}

    void add_sentence(Date_to_subtitle_info_queue& history)
    {
        history.add_on_date("2024-05-01", "s", "t");
        // When the pager turns the new sentence down, the view is left as it was: no line is
        // counted and the range stays.
        if (!pager_.sentence_added(value, 0, maximum))
            return;
        ++lines_;
        // The pager decides on pinning with the value and maximum from before the new line is laid
        // out.
        if (pager_.pins_to_bottom(value, maximum))
            set_value(maximum);
        lay_out();
    }

    void user_scrolls_to(int v) { set_value(v); }

    int value = 0;
    int maximum = 0;

private:
    void lay_out()
    {
        // Each line adds 20 pixels to a 100-pixel view, so the maximum is 0 up to 5 lines and 500
        // at 30.
        const int new_max = std::max(0, lines_ * 20 - 100);
        if (new_max == maximum)
            return;
        maximum = new_max;
        // Like a real scroll bar, the value is clamped when the range shrinks.
        value = std::min(value, maximum);
        if (pager_.range_changed())
            set_value(maximum);
    }

    void set_value(int v)
    {
        // Setting the value it already has does nothing, which ends the chain when value_changed
        // asks to move to a maximum the view is already at.
        if (v == value)
            return;
        value = v;
        if (pager_.value_changed(value, maximum))
            set_value(maximum);
    }

    Sub_history_pager& pager_;
    int lines_ = 0;
};

// 30 lines give a maximum of 500 with the view at the bottom. After scrolling to 200, five more
// lines raise the maximum to 600 and the value stays at 200. At 580 the view is 20 from the
// bottom, 3.3 % of 600, so the next line is followed to 620.
TEST(Sub_history_view, view_follows_new_lines_only_from_the_bottom)
{
    Date_to_subtitle_info_queue history;
    Sub_history_pager pager(history);
    Scrolled_view view(pager);

    for (int i = 0; i < 30; ++i)
        view.add_sentence(history);
    EXPECT_EQ(view.maximum, 500);
    EXPECT_EQ(view.value, view.maximum);

    view.user_scrolls_to(200);
    for (int i = 0; i < 5; ++i)
        view.add_sentence(history);
    EXPECT_EQ(view.maximum, 600);
    EXPECT_EQ(view.value, 200);

    // Back within 4 % of the bottom: following resumes.
    view.user_scrolls_to(580);
    view.add_sentence(history);
    EXPECT_EQ(view.maximum, 620);
    EXPECT_EQ(view.value, 620);
}

}  // namespace
