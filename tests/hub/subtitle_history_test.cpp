#include "hub/subtitle_history.h"

#include <QDate>

#include <gtest/gtest.h>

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
    fill(q, {{"2024-05-01", 3}, {"2024-05-02", 997}});
    ASSERT_EQ(q.total(), 1000u);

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

TEST(Sub_history, add_files_the_sentence_under_todays_local_date)
{
    const QString before = QDate::currentDate().toString("yyyy-MM-dd");
    Date_to_subtitle_info_queue q;
    q.add("你好", "hello");
    const QString after = QDate::currentDate().toString("yyyy-MM-dd");

    ASSERT_EQ(q.days().size(), 1u);
    const std::string key = q.days().begin()->first;
    EXPECT_TRUE(key == before.toStdString() || key == after.toStdString()) << key;
    EXPECT_EQ(q.days().begin()->second.front(), (Subtitle_info{"你好", "hello", false}));
    EXPECT_EQ(q.total(), 1u);
}

}  // namespace
