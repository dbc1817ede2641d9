/*
 * Tests Date_to_subtitle_info_queue, which keeps sentences by date. get_page hands out pages of 50
 * sentences counted from the newest, and each day's block on a page is headed by a date line. The
 * 1000th sentence is the last kept; each newer one drops the oldest. add files a sentence under
 * the local date and time of one clock reading. find searches the text and translation without
 * regard to case.
 */
#include "core/history/subtitle_history.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Day {
    std::string date;
    int count;
};

// Sentences are numbered 1, 2, ... in arrival order over all days: text "n", translation "tn".
void fill(Date_to_subtitle_info_queue& q, const std::vector<Day>& days)
{
    // n runs on across days, so the numbering continues from one day to the next.
    int n = 0;
    for (const Day& d : days)
        for (int i = 0; i < d.count; ++i, ++n)
            q.add_on_date(d.date, std::to_string(n + 1), "t" + std::to_string(n + 1));
}

// A day's block on a page: its date line, then sentences first..last.
struct Block {
    std::string date;
    int first;
    int last;
};

std::deque<Subtitle_info> expected_page(const std::vector<Block>& blocks)
{
    std::deque<Subtitle_info> out;
    for (const Block& b : blocks) {
        // A date line carries the date as its text, an empty translation and is_date_line set.
        out.push_back({b.date, "", true});
        for (int n = b.first; n <= b.last; ++n)
            out.push_back({std::to_string(n), "t" + std::to_string(n), false});
    }
    return out;
}

std::string describe(const std::deque<Subtitle_info>& lines)
{
    std::string s;
    for (const Subtitle_info& l : lines)
        s += (l.is_date_line ? "[" + l.text + "] " : l.text + " ");
    return s;
}

struct Page_case {
    const char* name;
    std::vector<Day> days;
    unsigned long long page;
    std::vector<Block> expected;
    bool is_last;
};

TEST(Sub_history, pages_newest_first_with_date_lines)
{
    const std::string d1 = "2024-05-01", d2 = "2024-05-02", d3 = "2024-05-03";
    // Pages count back from the newest sentence. Within a page, days run from oldest to newest,
    // and sentences run from oldest to newest within each day. Example: 30 + 30 sentences give
    // page 0 = 11..60 (d1 11..30, d2 31..60) and page 1 = 1..10. is_last is true once a page
    // reaches sentence 1, or when there is nothing to show.
    const std::vector<Page_case> cases = {
        {"120 on one day, page 0", {{d1, 120}}, 0, {{d1, 71, 120}}, false},
        {"120 on one day, page 1", {{d1, 120}}, 1, {{d1, 21, 70}}, false},
        {"120 on one day, page 2", {{d1, 120}}, 2, {{d1, 1, 20}}, true},
        {"past the oldest page", {{d1, 120}}, 3, {}, true},
        {"empty history", {}, 0, {}, true},
        {"page spanning two days", {{d1, 30}, {d2, 30}}, 0, {{d1, 11, 30}, {d2, 31, 60}}, false},
        {"rest of the older day", {{d1, 30}, {d2, 30}}, 1, {{d1, 1, 10}}, true},
        {"page ends on the oldest sentence", {{d1, 50}}, 0, {{d1, 1, 50}}, true},
        {"newer day skipped whole", {{d1, 50}, {d2, 50}}, 1, {{d1, 1, 50}}, true},
        {"newer day filling page 0", {{d1, 50}, {d2, 50}}, 0, {{d2, 51, 100}}, false},
        {"three days on one page", {{d1, 2}, {d2, 1}, {d3, 3}}, 0,
         {{d1, 1, 2}, {d2, 3, 3}, {d3, 4, 6}}, true},
    };
    for (const Page_case& c : cases) {
        Date_to_subtitle_info_queue q;
        fill(q, c.days);
        // out starts with a stale line and is_last starts opposite to the expected value, so the
        // test proves get_page clears out and always sets is_last.
        std::deque<Subtitle_info> out{{"stale", "", false}};
        bool is_last = !c.is_last;
        q.get_page(c.page, out, is_last);
        const std::deque<Subtitle_info> want = expected_page(c.expected);
        EXPECT_EQ(describe(out), describe(want)) << c.name;
        EXPECT_EQ(out, want) << c.name;
        EXPECT_EQ(is_last, c.is_last) << c.name;
    }
}

TEST(Sub_history, thousand_and_first_sentence_drops_the_oldest)
{
    Date_to_subtitle_info_queue q;
    // 3 + 997 sentences fill the history to the cap of 1000.
    fill(q, {{"2024-05-01", 3}, {"2024-05-02", 997}});
    ASSERT_EQ(q.total(), 1000u);

    // The new sentence pushes out "1", the oldest sentence of the oldest day, which keeps "2" and
    // "3".
    q.add_on_date("2024-05-03", "new", "");
    EXPECT_EQ(q.total(), 1000u);
    ASSERT_EQ(q.days().count("2024-05-01"), 1u);
    const auto& oldest = q.days().at("2024-05-01");
    ASSERT_EQ(oldest.size(), 2u);
    EXPECT_EQ(oldest.front().text, "2");

    // Once a day's last sentence goes, the day goes with it.
    q.add_on_date("2024-05-03", "newer", "");
    q.add_on_date("2024-05-03", "newest", "");
    EXPECT_EQ(q.total(), 1000u);
    EXPECT_EQ(q.days().count("2024-05-01"), 0u);
    EXPECT_EQ(q.days().begin()->first, "2024-05-02");
    EXPECT_EQ(q.days().at("2024-05-03").back().text, "newest");
}

TEST(Sub_history, add_files_the_sentence_under_todays_local_date_with_its_time)
{
    // The two readings bound the moment add reads the clock.
    const QDateTime before = QDateTime::currentDateTime();
    Date_to_subtitle_info_queue q;
    q.add("你好", "hello");
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_EQ(q.days().size(), 1u);
    const std::string key = q.days().begin()->first;
    const Subtitle_info& info = q.days().begin()->second.front();
    // The time is compared with itself here, since its value is known only after the call; it is
    // checked against the clock below.
    EXPECT_EQ(info, (Subtitle_info{"你好", "hello", false, info.time}));
    EXPECT_EQ(q.total(), 1u);

    // Date and time from one reading of the clock, between the two readings here.
    const QDateTime added = QDateTime::fromString(QString::fromStdString(key + " " + info.time), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(added.isValid()) << key << " " << info.time;
    // Milliseconds are taken off before because the stored time has whole seconds, which can fall
    // before it within the same second.
    EXPECT_GE(added, before.addMSecs(-before.time().msec())) << info.time;
    EXPECT_LE(added, after) << info.time;
}

TEST(Sub_history, find_matches_source_or_translation_ignoring_case_newest_first)
{
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-05-01", "The BUDGET for May", "五月的预算", "09:00:00");
    q.add_on_date("2024-05-01", "Nothing to see", "没有", "09:01:00");
    q.add_on_date("2024-05-01", "Second line", "关于 Budget 的译文", "09:02:00");
    q.add_on_date("2024-05-02", "ÄRGER mit dem budget", "", "10:00:00");
    q.add_on_date("2024-05-03", "Unrelated", "无关", "11:00:00");
    // A copy of every stored sentence, taken before searching, so the test can show later that
    // find changed nothing.
    const std::deque<Subtitle_info> all_before = [&] {
        std::deque<Subtitle_info> out;
        for (const auto& [date, infos] : q.days())
            out.insert(out.end(), infos.begin(), infos.end());
        return out;
    }();

    // The expected result puts the newest day first and the newest sentence first within each day,
    // with every day headed by its date line. Case is ignored for non-ASCII letters too, as Ä
    // shows.
    const std::deque<Subtitle_info> found = q.find("budget");
    const std::deque<Subtitle_info> expected = {
        {"2024-05-02", "", true},
        {"ÄRGER mit dem budget", "", false, "10:00:00"},
        {"2024-05-01", "", true},
        {"Second line", "关于 Budget 的译文", false, "09:02:00"},
        {"The BUDGET for May", "五月的预算", false, "09:00:00"},
    };
    EXPECT_EQ(found, expected);

    struct Case {
        const char* needle;
        std::size_t sentences;
    };
    // The empty needle finds nothing. A needle of several words matches as one substring.
    const Case cases[] = {{"预算", 1}, {"ärger", 1}, {"äRGER", 1}, {"no such words", 0}, {"", 0}, {"budget for may", 1}};
    for (const Case& c : cases) {
        const std::deque<Subtitle_info> f = q.find(QString::fromUtf8(c.needle));
        const auto sentences = std::count_if(f.begin(), f.end(), [](const Subtitle_info& i) { return !i.is_date_line; });
        EXPECT_EQ(std::size_t(sentences), c.sentences) << c.needle;
    }

    // Finding leaves the history as it was.
    std::deque<Subtitle_info> all_after;
    for (const auto& [date, infos] : q.days())
        all_after.insert(all_after.end(), infos.begin(), infos.end());
    EXPECT_EQ(all_after, all_before);
    EXPECT_EQ(q.total(), 5u);
}

}  // namespace
