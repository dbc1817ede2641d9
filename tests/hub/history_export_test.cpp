// Plain-text transcripts and SubRip subtitles of the history, compared byte for byte with the
// files in data/.
#include "core/history/history_export.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string expected_file(const char* name)
{
    QFile f(QString(LANYIN_HUB_TEST_DATA) + "/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return std::string("<missing ") + name + ">";
    return f.readAll().toStdString();
}

// Two days inside the range and one on either side of it.
Date_to_subtitle_info_queue two_days()
{
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-04-30", "Before the range.", "范围之前。", "10:00:00");
    q.add_on_date("2024-05-01", "Good morning everyone.", "大家早上好。", "09:30:00");
    q.add_on_date("2024-05-01", "Welcome to the meeting.", "欢迎参加会议。", "09:30:04");
    q.add_on_date("2024-05-01", "Same second.", "同一秒。", "09:30:04");
    q.add_on_date("2024-05-01", "Let us begin.", "", "09:31:10");
    q.add_on_date("2024-05-02", "Second day,\r\nsecond line.", "第二天。", "14:00:00");
    q.add_on_date("2024-05-02", "", "只有译文。", "14:00:07");
    q.add_on_date("2024-05-02", "Late.", "晚了。", "23:59:58");
    q.add_on_date("2024-05-03", "After the range.", "范围之后。", "08:00:00");
    return q;
}

TEST(History_export, two_days_match_the_expected_files)
{
    struct Case {
        Export_content content;
        Export_format format;
        const char* file;
        std::size_t sentences;
    };
    const Case cases[] = {
        {Export_content::bilingual, Export_format::plain_text, "export_bilingual.txt", 7},
        {Export_content::source_only, Export_format::plain_text, "export_source.txt", 6},
        {Export_content::bilingual, Export_format::srt, "export_bilingual.srt", 7},
        {Export_content::translation_only, Export_format::srt, "export_translation.srt", 6},
    };
    const Date_to_subtitle_info_queue q = two_days();
    for (const Case& c : cases) {
        const History_export out = export_history(q.days(), "2024-05-01", "2024-05-02", c.content, c.format);
        EXPECT_EQ(out.bytes, expected_file(c.file)) << c.file;
        EXPECT_EQ(out.bytes.find('\r'), std::string::npos) << c.file;
        EXPECT_EQ(out.sentences, c.sentences) << c.file;
        EXPECT_EQ(out.without_time, 0u) << c.file;
    }
}

TEST(History_export, sentences_without_a_time_export_without_one)
{
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-05-01", "Good morning everyone.", "大家早上好。");
    q.add_on_date("2024-05-01", "Let us begin.", "");
    q.add_on_date("2024-05-02", "", "只有译文。");
    // A time that is not "HH:MM:SS" counts as none.
    q.add_on_date("2024-05-02", "", "", "9:30");

    const History_export text =
        export_history(q.days(), "2024-05-01", "2024-05-02", Export_content::bilingual, Export_format::plain_text);
    EXPECT_EQ(text.bytes, expected_file("export_legacy.txt"));
    EXPECT_EQ(text.sentences, 3u);

    // Subtitles need a time: nothing to write, and the caller learns why.
    const History_export srt =
        export_history(q.days(), "2024-05-01", "2024-05-02", Export_content::bilingual, Export_format::srt);
    EXPECT_EQ(srt.bytes, "");
    EXPECT_EQ(srt.sentences, 0u);
    EXPECT_EQ(srt.without_time, 3u);

    // Mixed: the timed sentence is a cue, the others are counted.
    q.add_on_date("2024-05-02", "Now with a time.", "", "10:00:00");
    const History_export mixed =
        export_history(q.days(), "2024-05-02", "2024-05-02", Export_content::bilingual, Export_format::srt);
    // Timed from its own session, which it began: nothing tells how long the untimed ones took.
    EXPECT_EQ(mixed.bytes, "1\n00:00:00,000 --> 00:00:04,000\nNow with a time.\n\n");
    EXPECT_EQ(mixed.without_time, 1u);
}

TEST(History_export, a_range_without_sentences_gives_nothing)
{
    const Date_to_subtitle_info_queue q = two_days();
    struct Case {
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{"2024-06-01", "2024-06-30"}, Case{"2024-04-01", "2024-04-29"},
                          Case{"2024-05-02", "2024-05-01"}}) {
        for (const Export_format format : {Export_format::plain_text, Export_format::srt}) {
            const History_export out = export_history(q.days(), c.first, c.last, Export_content::bilingual, format);
            EXPECT_EQ(out.bytes, "") << c.first << " " << c.last;
            EXPECT_EQ(out.sentences, 0u) << c.first << " " << c.last;
        }
    }
    // Only sentences with nothing to show for the content chosen: also nothing.
    Date_to_subtitle_info_queue untranslated;
    untranslated.add_on_date("2024-05-01", "No translation.", "", "10:00:00");
    EXPECT_EQ(export_history(untranslated.days(), "2024-05-01", "2024-05-01", Export_content::translation_only,
                             Export_format::plain_text)
                  .sentences,
              0u);
}

}  // namespace
