// Where sessions begin, and how transcripts and subtitles show them.
#include "core/history/history_export.h"
#include "core/history/history_sessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(History_sessions, clock_counts_across_midnight_and_refuses_malformed_times)
{
    EXPECT_EQ(history_clock("2024-05-02", "00:00:10") - history_clock("2024-05-01", "23:59:50"), 20);
    EXPECT_EQ(history_clock("2024-03-01", "00:00:00") - history_clock("2024-02-28", "00:00:00"), 2 * 86400);
    for (const auto& [date, time] : std::vector<std::pair<std::string, std::string>>{
             {"2024-05-01", ""}, {"2024-05-01", "9:30"}, {"2024-05-01", "24:00:00"}, {"2024-13-01", "10:00:00"},
             {"", "10:00:00"}, {"2024-05-1", "10:00:00"}})
        EXPECT_EQ(history_clock(date, time), -1) << date << " " << time;
    EXPECT_EQ(stamp_time("2024-05-01 09:30:00"), "09:30:00");
    EXPECT_EQ(stamp_date("2024-05-01 09:30:00"), "2024-05-01");
    EXPECT_EQ(stamp_time("2024-05-01"), "");
}

TEST(History_sessions, unmarked_sentences_split_at_silence_and_at_untimed_days)
{
    struct Step {
        const char* date;
        const char* time;
        bool begins;
        const char* start;
    };
    const Step steps[] = {
        {"2024-05-01", "09:00:00", true, "2024-05-01 09:00:00"},  // the first
        {"2024-05-01", "09:05:00", false, "2024-05-01 09:00:00"},  // five minutes: still the same
        {"2024-05-01", "09:10:01", true, "2024-05-01 09:10:01"},   // more than five
        {"2024-05-01", "23:58:00", true, "2024-05-01 23:58:00"},
        {"2024-05-02", "00:01:00", false, "2024-05-01 23:58:00"},  // across midnight
        {"2024-05-02", "00:00:30", true, "2024-05-02 00:00:30"},   // back in time
        {"2024-05-02", "", false, "2024-05-02 00:00:30"},          // no time: keeps to its day...
        {"2024-05-03", "", true, "2024-05-03"},                    // ...and a new day begins one
        {"2024-05-03", "", false, "2024-05-03"},
        {"2024-05-03", "08:00:00", true, "2024-05-03 08:00:00"},  // a time again: a new timeline
    };
    Session_splitter splitter(false);
    for (const Step& step : steps) {
        Subtitle_info info{"s", "t", false, step.time};
        const Session_splitter::Place place = splitter.next(step.date, info);
        EXPECT_EQ(place.begins, step.begins) << step.date << " " << step.time;
        EXPECT_EQ(place.session_start, step.start) << step.date << " " << step.time;
    }
}

Date_to_subtitle_info_queue::Day_map two_marked_sessions()
{
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-05-01", "A", "甲", "21:57:06", "2024-05-01 21:56:50");
    q.add_on_date("2024-05-01", "B", "乙", "21:57:09");
    q.add_on_date("2024-05-01", "C", "丙", "21:57:30");
    // A second task 30 s after the first ended; the pause does not matter, the mark does.
    q.add_on_date("2024-05-01", "D", "丁", "21:58:05", "2024-05-01 21:58:00");
    q.add_on_date("2024-05-01", "E", "戊", "21:58:07");
    return q.days();
}

TEST(History_sessions, subtitles_count_from_each_session_start_and_end_before_a_pause)
{
    const History_export srt = export_history(two_marked_sessions(), "2024-05-01", "2024-05-01",
                                              Export_content::source_only, Export_format::srt);
    EXPECT_EQ(srt.bytes,
              "1\n00:00:16,000 --> 00:00:19,000\nA\n\n"
              "2\n00:00:19,000 --> 00:00:27,000\nB\n\n"  // 21 s until C: it leaves after 8 s
              "3\n00:00:40,000 --> 00:00:44,000\nC\n\n"  // the session's last cue: 4 s
              "4\n00:00:49,000 --> 00:00:51,000\nD\n\n"  // the second session follows the first
              "5\n00:00:51,000 --> 00:00:55,000\nE\n\n");
    EXPECT_EQ(srt.sentences, 5u);

    // A file of an earlier version: no marks, a session ends at a pause of more than 5 minutes.
    Date_to_subtitle_info_queue old;
    old.add_on_date("2024-05-01", "A", "", "21:57:06");
    old.add_on_date("2024-05-01", "B", "", "21:57:41");
    old.add_on_date("2024-05-01", "C", "", "22:10:00");
    EXPECT_EQ(export_history(old.days(), "2024-05-01", "2024-05-01", Export_content::source_only,
                             Export_format::srt)
                  .bytes,
              "1\n00:00:00,000 --> 00:00:08,000\nA\n\n"
              "2\n00:00:35,000 --> 00:00:39,000\nB\n\n"
              "3\n00:00:39,000 --> 00:00:43,000\nC\n\n");
}

TEST(History_sessions, the_transcript_heads_each_session_with_its_start)
{
    const History_export text = export_history(two_marked_sessions(), "2024-05-01", "2024-05-01",
                                               Export_content::bilingual, Export_format::plain_text);
    EXPECT_EQ(text.bytes,
              "2024-05-01\n"
              "同传开始 21:56:50\n"
              "21:57:06 A\n甲\n21:57:09 B\n乙\n21:57:30 C\n丙\n"
              "\n"
              "同传开始 21:58:00\n"
              "21:58:05 D\n丁\n21:58:07 E\n戊\n");

    // A session that runs past midnight is headed once; the next day names its date.
    Date_to_subtitle_info_queue late;
    late.add_on_date("2024-05-01", "Late.", "", "23:59:30", "2024-05-01 23:59:00");
    late.add_on_date("2024-05-02", "After midnight.", "", "00:00:10");
    EXPECT_EQ(export_history(late.days(), "2024-05-01", "2024-05-02", Export_content::source_only,
                             Export_format::plain_text)
                  .bytes,
              "2024-05-01\n同传开始 23:59:00\n23:59:30 Late.\n\n2024-05-02\n00:00:10 After midnight.\n");
    // A session's start from an earlier day is named with its date (the store gives the first
    // sentence of a range its session's start).
    Date_to_subtitle_info_queue::Day_map second_day = late.days();
    second_day.erase("2024-05-01");
    second_day["2024-05-02"].front().session_start = "2024-05-01 23:59:00";
    EXPECT_EQ(export_history(second_day, "2024-05-02", "2024-05-02", Export_content::source_only,
                             Export_format::plain_text)
                  .bytes,
              "2024-05-02\n同传开始 2024-05-01 23:59:00\n00:00:10 After midnight.\n");
}

}  // namespace
