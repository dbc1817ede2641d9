// The history on disk: the same pages as the history in memory, sentences that stay (also for
// other readers at once), the take-over of the old history file, finding with needles of every
// length, sessions, and import.
#include "core/history/history_import.h"
#include "core/history/history_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::string date, time, text, trans;
};

unsigned mode_of(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

std::vector<Entry> days_of(int days, int per_day)
{
    std::vector<Entry> entries;
    for (int d = 0; d < days; ++d)
        for (int i = 0; i < per_day; ++i) {
            char time[16];
            std::snprintf(time, sizeof time, "10:%02d:%02d", i / 60 % 60, i % 60);
            entries.push_back(Entry{"2024-05-" + std::string(d < 9 ? "0" : "") + std::to_string(d + 1), time,
                                    "sentence " + std::to_string(d) + "." + std::to_string(i),
                                    "译文 " + std::to_string(d) + "." + std::to_string(i)});
        }
    return entries;
}

// The sentences and date lines of a page, without the session marks only the store keeps.
std::vector<std::string> shown(const std::deque<Subtitle_info>& page)
{
    std::vector<std::string> lines;
    for (const Subtitle_info& info : page)
        lines.push_back(info.is_date_line ? "[" + info.text + "]" : info.time + " " + info.text + " / " + info.trans);
    return lines;
}

std::vector<std::string> texts_of(const std::deque<Subtitle_info>& lines)
{
    std::vector<std::string> texts;
    for (const Subtitle_info& info : lines)
        texts.push_back(info.is_date_line ? "[" + info.text + "]" : info.text);
    return texts;
}

std::string json_of(const std::vector<Entry>& entries)
{
    Date_to_subtitle_info_queue::Day_map days;  // however many: no cap, as in a file of a year
    for (const Entry& e : entries)
        days[e.date].push_back(Subtitle_info{e.text, e.trans, false, e.time});
    return Date_to_subtitle_info_queue(days).to_json();
}

void write(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
}

TEST(Sub_history_store, pages_are_those_of_the_history_in_memory)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one sentence", days_of(1, 1)},
        {"120 on one day", days_of(1, 120)},
        {"exactly two pages", days_of(2, 50)},
        {"pages across days", days_of(7, 33)},
    };
    for (const Case& c : cases) {
        Date_to_subtitle_info_queue memory;
        Sub_history_store store;
        for (const Entry& e : c.entries) {
            memory.add_on_date(e.date, e.text, e.trans, e.time);
            store.add_at(e.date, e.time, e.text, e.trans);
        }
        ASSERT_EQ(store.total(), memory.total()) << c.name;
        for (unsigned long long page = 0; page * 50 <= memory.total() + 50; ++page) {
            std::deque<Subtitle_info> from_memory, from_store;
            bool memory_last = false, store_last = false;
            memory.get_page(page, from_memory, memory_last);
            store.get_page(page, from_store, store_last);
            EXPECT_EQ(shown(from_store), shown(from_memory)) << c.name << " page " << page;
            EXPECT_EQ(store_last, memory_last) << c.name << " page " << page;
        }
    }
}

TEST(Sub_history_store, sentences_stay_on_disk_private_and_are_seen_by_other_readers_at_once)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/lanyin";
    {
        Sub_history_store store;
        store.open(data);
        ASSERT_TRUE(store.is_on_disk());
        store.add_at("2024-05-01", "09:00:00", "第一句。", "First.");
        // Another connection (another program, or this one after a crash) sees it before any sync.
        Sub_history_store reader;
        reader.open(data);
        EXPECT_EQ(reader.total(), 1u);
        store.add_at("2024-05-01", "09:00:05", "第二句。", "Second.");
        EXPECT_EQ(store.total(), 2u);
    }
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(Sub_history_store::file_path(data)), 0600u);

    Sub_history_store again;
    again.open(data);
    std::deque<Subtitle_info> page;
    bool is_last = false;
    again.get_page(0, page, is_last);
    EXPECT_EQ(texts_of(page), (std::vector<std::string>{"[2024-05-01]", "第一句。", "第二句。"}));
    EXPECT_TRUE(is_last);
}

TEST(Sub_history_store, an_empty_or_unusable_folder_keeps_the_history_in_memory)
{
    QTemporaryDir dir;
    const QString file_in_the_way = dir.path() + "/file";
    write(file_in_the_way, "not a folder");
    for (const QString& data : {QString(), file_in_the_way + "/lanyin"}) {
        Sub_history_store store;
        store.open(data);
        EXPECT_FALSE(store.is_on_disk());
        store.add_at("2024-05-01", "09:00:00", "还在。", "Still here.");
        EXPECT_EQ(store.total(), 1u);
    }
}

TEST(Sub_history_store, takes_over_the_old_history_file_once)
{
    QTemporaryDir dir;
    const std::vector<Entry> entries = days_of(3, 70);
    write(sub_history_file_path(dir.path()), json_of(entries));
    Date_to_subtitle_info_queue memory;
    memory.load_from_jstr_file(dir.path());
    {
        Sub_history_store store;
        bool told = false;
        store.set_on_taken_over([&] { told = true; });
        store.open(dir.path());
        store.wait_for_take_over();
        EXPECT_FALSE(store.is_taking_over());
        EXPECT_EQ(store.total(), 210u);
        EXPECT_FALSE(QFile::exists(sub_history_file_path(dir.path())));
        QCoreApplication::processEvents();  // the view hears of it on its own thread
        EXPECT_TRUE(told);
        for (unsigned long long page = 0; page < 5; ++page) {
            std::deque<Subtitle_info> a, b;
            bool a_last = false, b_last = false;
            store.get_page(page, a, a_last);
            memory.get_page(page, b, b_last);
            EXPECT_EQ(shown(a), shown(b)) << page;
        }
        // Sessions of the old file: one a day (the sentences are a second apart).
        const auto days = store.days("2024-05-01", "2024-05-03");
        for (const auto& [date, infos] : days) {
            EXPECT_EQ(infos.front().session_start, date + " 10:00:00");
            EXPECT_TRUE(infos.back().session_start.empty());
        }
    }
    // Cut off after the take-over's commit, before the file was removed: not taken twice.
    write(sub_history_file_path(dir.path()), json_of(entries));
    {
        Sub_history_store store;
        store.open(dir.path());
        store.wait_for_take_over();
        EXPECT_EQ(store.total(), 210u);
        EXPECT_FALSE(QFile::exists(sub_history_file_path(dir.path())));
    }
}

// The program ends while a large file is being taken over: the file stays, and the next start
// goes on from where the last one stopped, with no sentence twice; sentences that arrive
// meanwhile are kept.
TEST(Sub_history_store, a_take_over_cut_short_goes_on_at_the_next_start)
{
    QTemporaryDir dir;
    write(sub_history_file_path(dir.path()), json_of(days_of(20, 1000)));
    {
        Sub_history_store store;
        store.open(dir.path());
        store.add_at("2030-01-01", "10:00:00", "在接管时到达。", "Arrived meanwhile.");
    }  // ends the take-over part way (or not at all, on a fast machine)
    {
        Sub_history_store store;
        store.open(dir.path());
        store.wait_for_take_over();
        EXPECT_EQ(store.total(), 20001u);
        EXPECT_FALSE(QFile::exists(sub_history_file_path(dir.path())));
        std::deque<Subtitle_info> page;
        bool is_last = false;
        store.get_page(400, page, is_last);
        EXPECT_TRUE(is_last);
        ASSERT_EQ(page.size(), 2u);  // the date line and the oldest sentence, once
        EXPECT_EQ(page[1].text, "sentence 0.0");
    }
}

TEST(Sub_history_store, a_broken_old_file_gives_what_it_holds_and_stays_for_the_user)
{
    QTemporaryDir dir;
    std::string json = json_of(days_of(1, 10));
    json.resize(json.size() / 2);  // cut off, as by a crash mid-write
    write(sub_history_file_path(dir.path()), json);
    Sub_history_store store;
    store.open(dir.path());
    store.wait_for_take_over();
    EXPECT_GT(store.total(), 0u);
    EXPECT_LT(store.total(), 10u);
    EXPECT_FALSE(QFile::exists(sub_history_file_path(dir.path())));
    EXPECT_TRUE(QFile::exists(sub_history_file_path(dir.path()) + ".unreadable"));
}

TEST(Sub_history_store, finds_with_needles_of_every_length_newest_first)
{
    Sub_history_store store;
    store.add_at("2024-05-01", "09:00:00", "The Budget for next year.", "明年的预算。");
    store.add_at("2024-05-01", "09:00:05", "We discuss the market.", "我们讨论市场。");
    store.add_at("2024-05-02", "09:00:00", "Budget cuts", "预算削减");
    store.add_at("2024-05-02", "09:00:05", "He said \"yes\" & left.", "他说“是”然后走了。");
    struct Case {
        const char* needle;
        std::vector<std::string> found;
    };
    const std::vector<std::string> both_budgets{"[2024-05-02]", "Budget cuts", "[2024-05-01]",
                                                "The Budget for next year."};
    const Case cases[] = {
        {"budget", both_budgets},   // three and more characters: the trigram index, any case
        {"BUDGET CUTS", {"[2024-05-02]", "Budget cuts"}},
        {"预算", both_budgets},     // two characters
        {"削减", {"[2024-05-02]", "Budget cuts"}},  // at the very end of a translation
        {"算", both_budgets},       // one character
        {"ts", {"[2024-05-02]", "Budget cuts"}},  // the last two letters of a sentence
        {"B", {"[2024-05-02]", "Budget cuts", "[2024-05-01]", "The Budget for next year."}},
        {"\"yes\"", {"[2024-05-02]", "He said \"yes\" & left."}},  // quotes are text
        {"& l", {"[2024-05-02]", "He said \"yes\" & left."}},
        {"市场", {"[2024-05-01]", "We discuss the market."}},
        {"没有", {}},
        {"zq", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts_of(store.find(QString::fromUtf8(c.needle))), c.found) << c.needle;

    // Only the newest are shown, and the caller learns that there are more.
    bool more = false;
    EXPECT_EQ(texts_of(store.find("budget", 1, &more)), (std::vector<std::string>{"[2024-05-02]", "Budget cuts"}));
    EXPECT_TRUE(more);
    store.find("budget", 2, &more);
    EXPECT_FALSE(more);
}

// A needle that begins many of the index's terms is found by reading the sentences: the same
// answer.
TEST(Sub_history_store, a_common_short_needle_finds_the_same_newest_sentences)
{
    Sub_history_store store;
    const std::string chars = "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面";
    const QString all = QString::fromStdString(chars);
    // More different trigrams begin with it than the index is asked for.
    const int n = all.size();
    for (int i = 0; i < 400; ++i)
        store.add_at("2024-05-01", "09:00:00",
                     "的" + (all.mid(i % n, 1) + all.mid((i * 7 + i / n) % n, 1)).toStdString() + std::to_string(i), "");
    bool more = false;
    const std::deque<Subtitle_info> found = store.find("的", 200, &more);
    ASSERT_EQ(found.size(), 201u);
    EXPECT_TRUE(more);
    EXPECT_EQ(found[1].text.substr(found[1].text.size() - 3), "399");
}

TEST(Sub_history_store, a_task_begins_a_session_and_silence_begins_one_without_a_task)
{
    Sub_history_store store;
    // Without a task's start: the first sentence, and one after more than five minutes' silence.
    store.add_at("2024-05-01", "09:00:00", "a", "");
    store.add_at("2024-05-01", "09:04:59", "b", "");
    store.add_at("2024-05-01", "09:10:00", "c", "");
    // A task started: its sentences are one session, however long the pauses.
    store.begin_session_at("2024-05-01", "13:59:50");
    store.add_at("2024-05-01", "14:00:00", "d", "");
    store.add_at("2024-05-01", "14:30:00", "e", "");
    store.begin_session_at("2024-05-01", "23:59:00");
    store.add_at("2024-05-02", "00:01:00", "f", "");  // past midnight, same session

    std::deque<Subtitle_info> page;
    bool is_last = false;
    store.get_page(0, page, is_last);
    std::vector<std::string> starts;
    for (const Subtitle_info& info : page)
        if (!info.is_date_line)
            starts.push_back(info.text + "=" + info.session_start);
    EXPECT_EQ(starts, (std::vector<std::string>{"a=2024-05-01 09:00:00", "b=", "c=2024-05-01 09:10:00",
                                                "d=2024-05-01 13:59:50", "e=", "f=2024-05-01 23:59:00"}));

    // A range that starts within a session gives that session's start with its first sentence.
    const auto days = store.days("2024-05-02", "2024-05-02");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days.begin()->second.front().session_start, "2024-05-01 23:59:00");

    // The page boundary: a page's oldest sentence is marked only when it began its session.
    Sub_history_store long_one;
    long_one.begin_session_at("2024-05-01", "09:00:00");
    for (int i = 0; i < 60; ++i)
        long_one.add_at("2024-05-01", "09:00:01", std::to_string(i), "");
    long_one.get_page(0, page, is_last);
    for (const Subtitle_info& info : page)
        EXPECT_TRUE(info.session_start.empty()) << info.text;
    long_one.get_page(1, page, is_last);
    EXPECT_EQ(page[1].session_start, "2024-05-01 09:00:00");
}

TEST(Sub_history_store, import_adds_only_what_is_new_with_its_sessions)
{
    QTemporaryDir dir;
    Sub_history_store store;
    store.open(dir.path());
    store.add_at("2024-05-01", "09:00:00", "已有。", "Known.");

    Date_to_subtitle_info_queue file;
    file.add_on_date("2024-04-30", "更早。", "Earlier.", "20:00:00", "2024-04-30 19:59:00");
    file.add_on_date("2024-05-01", "已有。", "Known.", "09:00:00", "2024-05-01 08:59:00");
    file.add_on_date("2024-05-01", "新的。", "New.", "09:00:09");
    const QString path = dir.path() + "/export.json";
    write(path, file.to_json());

    History_import result = import_history_file(store, path);
    EXPECT_EQ(result.read, 3u);
    EXPECT_EQ(result.added, 2u);
    EXPECT_TRUE(result.error.empty());
    result = import_history_file(store, path);
    EXPECT_EQ(result.added, 0u);
    EXPECT_EQ(store.total(), 3u);

    // An older day goes before the newer ones, its session start kept.
    std::deque<Subtitle_info> page;
    bool is_last = false;
    store.get_page(0, page, is_last);
    EXPECT_EQ(texts_of(page), (std::vector<std::string>{"[2024-04-30]", "更早。", "[2024-05-01]", "已有。", "新的。"}));
    EXPECT_EQ(page[1].session_start, "2024-04-30 19:59:00");

    // What export writes is what import reads.
    EXPECT_EQ(store.range("2024-04-30", "2024-04-30").to_json(),
              "{\"2024-04-30\":[{\"session\":\"2024-04-30 19:59:00\",\"text\":\"更早。\",\"time\":\"20:00:00\","
              "\"trans\":\"Earlier.\"}]}");

    result = import_history_file(store, dir.path() + "/missing.json");
    EXPECT_EQ(result.read, 0u);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
