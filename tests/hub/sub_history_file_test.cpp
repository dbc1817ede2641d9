/*
 * Tests that the subtitle history survives its JSON file: loading then saving gives the same
 * bytes, files of earlier versions without times load as before, and faulty files keep what
 * precedes the fault. Load problems go to stderr as one line that begins with load_error. Failed
 * saves report the system's reason after save_error and leave the old file whole. The folder and
 * file end up private to the user. Every test works in its own QTemporaryDir and reads results
 * back through the helpers write_file, read_file and describe, so no test sees another's file.
 */
#include "core/history/subtitle_history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The tests match these only as prefixes of stderr, through rfind(prefix, 0) == 0. A load message
// must also carry a reason after the prefix and end in a newline.
const std::string load_error = "error in load_from_jstr_file:";
const std::string save_error = "error in save_to_jstr_file:";

// A failed ASSERT here returns from this helper only, so the calling test goes on with a missing
// or partial file.
void write_file(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string read_file(const QString& path)
{
    QFile f(path);
    // The marker cannot equal any JSON text the tests expect, so a file that is absent fails the
    // comparisons instead of reading as empty.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// "date: text/trans text/trans | date: ..." — compact enough to compare in a table.
std::string describe(const Date_to_subtitle_info_queue& q)
{
    // Example: a day "2024-05-01" holding a/A and b with no translation gives "2024-05-01: a/A
    // b/". A date line would add "!".
    std::string s;
    for (const auto& [date, infos] : q.days()) {
        // The " | " separator goes only between days, never before the first one.
        s += s.empty() ? "" : " | ";
        s += date + ":";
        for (const Subtitle_info& i : infos)
            s += " " + i.text + "/" + i.trans + (i.is_date_line ? "!" : "");
    }
    return s;
}

// The format as this program writes it: compact, keys sorted, UTF-8 as is; "time" only where
// one was recorded (files of earlier versions have none).
const std::string canonical =
    R"({"2024-05-01":[{"text":"你好 \"世界\"","time":"09:30:00","trans":"hello <world> & 'x'"},)"
    R"({"text":"a\\b\n","trans":""}],"2024-05-02":[{"text":"ありがとう","time":"23:59:59","trans":"谢谢"}]})";

// The loaded file holds three sentences. The second has no "time", so it must read back as an
// empty time and be written again without the key.
TEST(Sub_history_file, round_trip_is_byte_for_byte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_file(sub_history_file_path(dir.path()), canonical);

    Date_to_subtitle_info_queue q;
    // Capturing starts before the load so that both the load and the save count; a message from
    // either one fails the empty check below.
    CaptureStderr();
    q.load_from_jstr_file(dir.path());
    EXPECT_EQ(q.total(), 3u);
    q.save_to_jstr_file(dir.path());
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(read_file(sub_history_file_path(dir.path())), canonical);
    const auto& first_day = q.days().at("2024-05-01");
    EXPECT_EQ(first_day[0].time, "09:30:00");
    EXPECT_EQ(first_day[1].time, "");
    EXPECT_EQ(q.days().at("2024-05-02")[0].time, "23:59:59");
}

TEST(Sub_history_file, a_file_without_times_loads_and_saves_as_before)
{
    const std::string earlier =
        R"({"2024-05-01":[{"text":"a","trans":"A"},{"text":"b","trans":""}],"2024-05-02":[{"text":"c","trans":"C"}]})";
    QTemporaryDir dir;
    write_file(sub_history_file_path(dir.path()), earlier);
    Date_to_subtitle_info_queue q;
    q.load_from_jstr_file(dir.path());
    EXPECT_EQ(describe(q), "2024-05-01: a/A b/ | 2024-05-02: c/C");
    for (const auto& [date, infos] : q.days())
        for (const Subtitle_info& info : infos)
            EXPECT_EQ(info.time, "") << date;
    q.save_to_jstr_file(dir.path());
    EXPECT_EQ(read_file(sub_history_file_path(dir.path())), earlier);
}

// A time of any type other than string reads as no time, and the sentence is still kept and
// counted.
TEST(Sub_history_file, a_time_that_is_not_a_string_is_none)
{
    QTemporaryDir dir;
    write_file(sub_history_file_path(dir.path()),
               R"({"2024-05-01":[{"text":"a","time":93000,"trans":"A"},{"text":"b","time":null,"trans":"B"}]})");
    Date_to_subtitle_info_queue q;
    q.load_from_jstr_file(dir.path());
    EXPECT_EQ(q.total(), 2u);
    EXPECT_EQ(q.days().at("2024-05-01")[0].time, "");
    EXPECT_EQ(q.days().at("2024-05-01")[1].time, "");
}

// The folder is three levels that do not exist yet, so the save has to create the whole path. The
// sentences go in with the later day first and one without a time, and the result must still equal
// canonical.
TEST(Sub_history_file, save_writes_sorted_compact_raw_utf8)
{
    QTemporaryDir dir;
    const QString data_dir = dir.path() + "/not/yet/there";
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-05-02", "ありがとう", "谢谢", "23:59:59");
    q.add_on_date("2024-05-01", "你好 \"世界\"", "hello <world> & 'x'", "09:30:00");
    q.add_on_date("2024-05-01", "a\\b\n", "");
    q.save_to_jstr_file(data_dir);
    EXPECT_EQ(read_file(sub_history_file_path(data_dir)), canonical);
    // The directory must hold nothing but the history file, so no temporary file may be left
    // behind.
    EXPECT_EQ(QDir(data_dir).entryList(QDir::Files), QStringList{"sub_history.json"});
}

// The day with an empty key is dropped on load. The day with an empty array and the day whose
// value is 7 stay in memory as days without sentences, but the save leaves them out.
TEST(Sub_history_file, days_without_sentences_are_not_written)
{
    QTemporaryDir dir;
    write_file(sub_history_file_path(dir.path()),
               R"({"":[{"text":"x","trans":"y"}],"2024-04-30":[],"2024-05-01":7,)"
               R"("2024-05-02":[{"text":"a","trans":"A"}]})");
    Date_to_subtitle_info_queue q;
    q.load_from_jstr_file(dir.path());
    EXPECT_EQ(describe(q), "2024-04-30: | 2024-05-01: | 2024-05-02: a/A");
    EXPECT_EQ(q.total(), 1u);

    q.save_to_jstr_file(dir.path());
    EXPECT_EQ(read_file(sub_history_file_path(dir.path())),
              R"({"2024-05-02":[{"text":"a","trans":"A"}]})");
}

// The first save holds 1 + 999 = 1000 sentences, which is the cap. The 1001st sentence pushes out
// "only", the single sentence of 2024-05-01, so that day must vanish from the second save.
TEST(Sub_history_file, day_emptied_by_the_cap_is_absent_from_the_next_save)
{
    QTemporaryDir dir;
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-05-01", "only", "one");
    for (int i = 0; i < 999; ++i)
        q.add_on_date("2024-05-02", "s", "t");
    q.save_to_jstr_file(dir.path());
    // ASSERT confirms the day was written while it still had its sentence, so its later absence is
    // caused by the cap alone.
    ASSERT_NE(read_file(sub_history_file_path(dir.path())).find("2024-05-01"), std::string::npos);

    q.add_on_date("2024-05-03", "1001st", "");
    q.save_to_jstr_file(dir.path());
    const std::string saved = read_file(sub_history_file_path(dir.path()));
    EXPECT_EQ(saved.find("2024-05-01"), std::string::npos);

    Date_to_subtitle_info_queue reloaded;
    reloaded.load_from_jstr_file(dir.path());
    EXPECT_EQ(reloaded.total(), 1000u);
    EXPECT_EQ(reloaded.days().begin()->first, "2024-05-02");
}

// total is the sentence count expected after the load. reports_error says whether stderr must
// carry a load_error message; otherwise it must stay empty.
struct Load_case {
    const char* name;
    std::string file;
    std::string expected;  // describe() of what is kept
    unsigned long long total;
    bool reports_error;
};

// A member that is missing or of the wrong type reads as empty without an error. An element that
// is not an object stops the load: the rest of that day and every later day, good_day included,
// are lost. The "truncated" cut lands four bytes into ありがとう, inside its second character, so
// 2024-05-02 is already there but empty.
TEST(Sub_history_file, faulty_files_keep_what_precedes_the_fault)
{
    const std::string good_day = R"("2024-05-02":[{"text":"z","trans":"Z"}])";
    const std::vector<Load_case> cases = {
        {"missing trans", R"({"2024-05-01":[{"text":"a"},{"text":"b","trans":"B"}]})",
         "2024-05-01: a/ b/B", 2, false},
        {"members of other types", R"({"2024-05-01":[{"text":5,"trans":null,"x":{"y":[1]}}]})",
         "2024-05-01: /", 1, false},
        {"non-object element",
         R"({"2024-05-01":[{"text":"a","trans":"A"},7,{"text":"c","trans":"C"}],)" + good_day + "}",
         "2024-05-01: a/A", 1, true},
        {"null element", R"({"2024-05-01":[{"text":"a","trans":"A"},null],)" + good_day + "}",
         "2024-05-01: a/A", 1, true},
        {"array element", R"({"2024-05-01":[["a"]],)" + good_day + "}", "2024-05-01:", 0, true},
        {"top-level array", R"([{"text":"a","trans":"A"}])", "", 0, true},
        {"top-level string", R"("2024-05-01")", "", 0, true},
        {"invalid UTF-8",
         "{\"2024-05-01\":[{\"text\":\"a\",\"trans\":\"A\"},{\"text\":\"\xff\",\"trans\":\"B\"}]," +
             good_day + "}",
         "2024-05-01: a/A", 1, true},
        {"truncated", canonical.substr(0, canonical.find("ありがとう") + 4),
         "2024-05-01: 你好 \"世界\"/hello <world> & 'x' a\\b\n/ | 2024-05-02:", 2, true},
        {"empty file", "", "", 0, true},
    };
    for (const Load_case& c : cases) {
        QTemporaryDir dir;
        write_file(sub_history_file_path(dir.path()), c.file);
        Date_to_subtitle_info_queue q;
        CaptureStderr();
        q.load_from_jstr_file(dir.path());
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(describe(q), c.expected) << c.name;
        EXPECT_EQ(q.total(), c.total) << c.name;
        if (c.reports_error) {
            // An rfind at position 0 finds the text only as a prefix.
            EXPECT_EQ(err.rfind(load_error, 0), 0u) << c.name << ": " << err;
            // At least two characters must follow the prefix, so the message carries a reason
            // beyond the bare prefix.
            EXPECT_GT(err.size(), load_error.size() + 1) << c.name;
            EXPECT_EQ(err.back(), '\n') << c.name;
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
    }
}

// Memory holds a sentence on another day before the load. After it only the file's day is left, so
// the load replaces the contents and does not merge.
TEST(Sub_history_file, loading_replaces_what_is_in_memory)
{
    QTemporaryDir dir;
    write_file(sub_history_file_path(dir.path()), R"({"2024-05-01":[{"text":"a","trans":"A"}]})");
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-06-01", "b", "B");
    q.load_from_jstr_file(dir.path());
    EXPECT_EQ(describe(q), "2024-05-01: a/A");
    EXPECT_EQ(q.total(), 1u);
}

// The loop covers a folder without the file, a folder that does not exist and an empty path. In
// each case nothing is printed and the sentence added before stays, unlike the replacement in the
// test above.
TEST(Sub_history_file, missing_folder_or_file_is_silent)
{
    QTemporaryDir dir;
    for (const QString& data_dir : {dir.path(), dir.path() + "/absent", QString()}) {
        Date_to_subtitle_info_queue q;
        q.add_on_date("2024-06-01", "b", "B");
        CaptureStderr();
        q.load_from_jstr_file(data_dir);
        EXPECT_EQ(GetCapturedStderr(), "") << data_dir.toStdString();
        EXPECT_EQ(describe(q), "2024-06-01: b/B") << data_dir.toStdString();
    }
}

TEST(Sub_history_file, no_data_folder_saves_nothing)
{
    // This is the path the file would get with an empty folder name. It must not exist beforehand,
    // or the check after the save would prove nothing.
    const QString stray = sub_history_file_path(QString());
    ASSERT_FALSE(QFile::exists(stray));
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-06-01", "b", "B");
    q.save_to_jstr_file(QString());
    EXPECT_FALSE(QFile::exists(stray));
}

// A folder path so long that sub_history.json still fits in PATH_MAX but the temporary file
// beside it (same name plus a 7-character suffix) does not: the temporary file cannot be made.
QString folder_too_long_for_a_temporary_file(const QString& base)
{
    // "/sub_history.json" is 17 characters, so 4075 + 17 = 4092 fits under 4096, while the 7 more
    // of ".XXXXXX" make 4099.
    const int target = 4075;  // + "/sub_history.json" = 4092 < 4096; + ".XXXXXX" = 4099
    QString path = base;
    while (path.size() < target) {
        // The minus 1 leaves room for the slash, so the last component brings the path exactly to
        // target. Capping components at 200 characters keeps each under the usual 255 limit on one
        // name.
        const int room = target - path.size() - 1;
        path += "/" + QString(std::min(room, 200), QChar('d'));
    }
    return path;
}

// Runs a save with files limited to `bytes`, as a full disk would stop the write part way.
void save_with_file_size_limit(const Date_to_subtitle_info_queue& q, const QString& data_dir,
                               rlim_t bytes)
{
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = bytes;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    q.save_to_jstr_file(data_dir);
    // The limit and the handler are put back right after the save, so later file writes in the
    // test run are unaffected.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
}

// data_dir builds the folder for a case from a fresh base. sys_error is the errno whose strerror
// text the save message must contain.
struct Failing_write {
    const char* name;
    std::function<QString(const QString& base)> data_dir;  // may create files under base
    std::function<void(const Date_to_subtitle_info_queue&, const QString&)> save;
    int sys_error;  // the reason the message must carry
};

TEST(Sub_history_file, failed_write_leaves_the_old_file_whole)
{
    const auto plain_save = [](const Date_to_subtitle_info_queue& q, const QString& d) {
        q.save_to_jstr_file(d);
    };
    const std::vector<Failing_write> cases = {
        {"write cut short", [](const QString& base) { return base; },
         [](const Date_to_subtitle_info_queue& q, const QString& d) {
             save_with_file_size_limit(q, d, 1024);
         },
         EFBIG},
        {"temporary file cannot be created",
         [](const QString& base) {
             const QString d = folder_too_long_for_a_temporary_file(base);
             QDir().mkpath(d);
             return d;
         },
         plain_save, ENAMETOOLONG},
    };
    const std::string old_text = R"({"2024-05-01":[{"text":"old","trans":"旧"}]})";
    for (const Failing_write& c : cases) {
        QTemporaryDir base;
        const QString data_dir = c.data_dir(base.path());
        ASSERT_TRUE(QDir(data_dir).exists()) << c.name;
        const QString file = sub_history_file_path(data_dir);
        write_file(file, old_text);

        Date_to_subtitle_info_queue q;
        // 200 sentences of over 40 bytes each put the JSON well past the 1024-byte limit of the
        // first case.
        for (int i = 0; i < 200; ++i)
            q.add_on_date("2024-05-02", "a sentence long enough to pass the limit", "译文");
        CaptureStderr();
        c.save(q, data_dir);
        const std::string err = GetCapturedStderr();

        EXPECT_EQ(err.rfind(save_error, 0), 0u) << c.name << ": " << err;
        // The message must name the system's reason, for example the strerror text of EFBIG, and
        // not only the prefix.
        EXPECT_NE(err.find(std::strerror(c.sys_error)), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(read_file(file), old_text) << c.name;
        // QDir::Hidden is included so that a leftover temporary file is caught even if its name
        // starts with a dot.
        EXPECT_EQ(QDir(data_dir).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"sub_history.json"})
            << c.name;
    }
}

TEST(Sub_history_file, folder_that_cannot_be_created_is_reported)
{
    QTemporaryDir base;
    // A regular file stands where the folder's parent should be, so creating "plain/data" must
    // fail. The file itself must come through untouched.
    write_file(base.path() + "/plain", "not a folder");
    Date_to_subtitle_info_queue q;
    q.add_on_date("2024-06-01", "b", "B");
    CaptureStderr();
    q.save_to_jstr_file(base.path() + "/plain/data");
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(err.rfind(save_error, 0), 0u) << err;
    EXPECT_EQ(read_file(base.path() + "/plain"), "not a folder");
}

// Transcripts are the user's own: the folder is 0700 and the file 0600, whatever the umask and
// whatever rights an older version left on them.
TEST(Sub_history_file, folder_and_file_are_private_to_the_user)
{
    struct Case {
        const char* name;
        bool existing;  // a folder 0755 and a file 0644 are there already
    };
    const Case cases[] = {{"fresh", false}, {"left_open_by_an_older_version", true}};
    // Under umask 022, files and folders made without explicit modes come out 0755 and 0644. The
    // expected 0700 and 0600 therefore show the save sets the modes itself.
    const mode_t old_umask = ::umask(022);
    for (const Case& c : cases) {
        QTemporaryDir base;
        const QString data_dir = base.path() + "/share/lanyin";
        if (c.existing) {
            ASSERT_TRUE(QDir().mkpath(data_dir));
            ASSERT_EQ(::chmod(QFile::encodeName(data_dir).constData(), 0755), 0);
            write_file(sub_history_file_path(data_dir), "{}");
            ASSERT_EQ(::chmod(QFile::encodeName(sub_history_file_path(data_dir)).constData(), 0644), 0);
        }
        Date_to_subtitle_info_queue q;
        q.add_on_date("2024-06-01", "私人", "private");
        q.save_to_jstr_file(data_dir);

        struct stat folder {};
        struct stat file {};
        ASSERT_EQ(::stat(QFile::encodeName(data_dir).constData(), &folder), 0) << c.name;
        ASSERT_EQ(::stat(QFile::encodeName(sub_history_file_path(data_dir)).constData(), &file), 0) << c.name;
        // The mask keeps the permission bits together with setuid, setgid and sticky, and drops
        // the file type.
        EXPECT_EQ(folder.st_mode & 07777, 0700u) << c.name;
        EXPECT_EQ(file.st_mode & 07777, 0600u) << c.name;
        EXPECT_NE(read_file(sub_history_file_path(data_dir)).find("私人"), std::string::npos) << c.name;
    }
    ::umask(old_umask);
}

}  // namespace
