// The history reaches its file while sentences keep coming: within the period after a change,
// written away from the calling thread, and never replaced by an older copy.
#include "core/history/sub_history_saver.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray file_text(const QString& data_dir)
{
    QFile f(sub_history_file_path(data_dir));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Sub_history_saver, a_change_is_on_disk_within_the_period)
{
    QTemporaryDir dir;
    Date_to_subtitle_info_queue history;
    Sub_history_saver saver(history, dir.path());
    EXPECT_EQ(saver.period_ms(), 30000);
    saver.set_period_ms(50);

    history.add_on_date("2024-06-01", "第一句。", "First.");
    saver.changed();
    EXPECT_TRUE(saver.save_pending());
    ASSERT_TRUE(wait_for([&] { return file_text(dir.path()).contains("First."); }));
    EXPECT_FALSE(saver.save_pending());

    // More sentences within one period make one more save that holds them all.
    history.add_on_date("2024-06-01", "第二句。", "Second.");
    saver.changed();
    history.add_on_date("2024-06-01", "第三句。", "Third.");
    saver.changed();
    ASSERT_TRUE(wait_for([&] { return file_text(dir.path()).contains("Third."); }));
    EXPECT_TRUE(file_text(dir.path()).contains("Second."));
}

TEST(Sub_history_saver, without_a_change_or_a_folder_nothing_is_written)
{
    QTemporaryDir dir;
    Date_to_subtitle_info_queue history;
    history.add_on_date("2024-06-01", "a", "A");
    {
        Sub_history_saver saver(history, dir.path());
        saver.set_period_ms(10);
        QTest::qWait(100);
        EXPECT_FALSE(saver.save_pending());
    }
    EXPECT_FALSE(QFile::exists(sub_history_file_path(dir.path())));

    Sub_history_saver nowhere(history, QString());
    nowhere.set_period_ms(10);
    nowhere.changed();
    ASSERT_TRUE(wait_for([&] { return !nowhere.save_pending(); }));
    nowhere.wait_for_background_saves();
    nowhere.save_now();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A save in the background and an immediate one (a task's end) race; whichever the writer takes
// last, the file ends up with the newer history.
TEST(Sub_history_saver, an_older_copy_never_replaces_a_newer_file)
{
    QTemporaryDir dir;
    Date_to_subtitle_info_queue history;
    Sub_history_saver saver(history, dir.path());
    saver.set_period_ms(0);
    for (int round = 0; round < 30; ++round) {
        history.add_on_date("2024-06-01", "old " + std::to_string(round), "");
        saver.changed();
        ASSERT_TRUE(wait_for([&] { return !saver.save_pending(); }));  // the copy is taken
        history.add_on_date("2024-06-01", "new " + std::to_string(round), "");
        saver.save_now();
        saver.wait_for_background_saves();
        ASSERT_TRUE(file_text(dir.path()).contains(QByteArray("new ") + QByteArray::number(round))) << round;
    }
}

TEST(Sub_history_saver, destroying_it_waits_for_the_save_in_progress)
{
    QTemporaryDir dir;
    Date_to_subtitle_info_queue history;
    for (int i = 0; i < 1000; ++i)
        history.add_on_date("2024-06-01", "a sentence of some length " + std::to_string(i), "译文");
    {
        Sub_history_saver saver(history, dir.path());
        saver.set_period_ms(0);
        saver.changed();
        ASSERT_TRUE(wait_for([&] { return !saver.save_pending(); }));
    }
    EXPECT_TRUE(file_text(dir.path()).contains("a sentence of some length 999"));
}

}  // namespace
