/*
 * Exercises loading the global JSON configuration into global variables. It covers the defaults,
 * which value types are taken, the range rules for the two time settings, how bad files are
 * logged, and picking the first existing file from three places. The fixture resets the globals
 * before and after each test and captures the log. Each case therefore starts from the defaults,
 * and its log lines can be counted exactly.
 */
#include "core/config/global_conf.h"
#include "log_capture.h"

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class Global_conf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive every test, so they are reset both here and in TearDown; without
        // that, a value read by one case would leak into the next.
        global::reset_global_conf();
        log_ = &Log_capture::install();
        // Drops lines captured before this test, so later take() calls see only what loading
        // logged.
        log_->take();
    }
    void TearDown() override { global::reset_global_conf(); }

    // Writes the bytes unchanged to the same path in the temporary folder, overwriting any earlier
    // file. Binary mode keeps a newline from being translated.
    std::string write(const std::string& bytes)
    {
        const std::string path = dir_.path().toStdString() + "/global_conf.json";
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned and read.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir dir_;
    Log_capture* log_ = nullptr;
};

TEST_F(Global_conf, missing_file_logs_its_path_and_keeps_defaults)
{
    const std::string path = dir_.path().toStdString() + "/nope.json";
    global::load_global_conf_from(path);
    // A missing file gives exactly one line naming its path, and every value below keeps its
    // built-in default.
    EXPECT_EQ(log_->take(), std::vector<std::string>{"打开全局配置文件出错: " + path});
    EXPECT_EQ(global::interpreter_port, "443");
    EXPECT_EQ(global::interpreter_target, "/v1/audio");
    EXPECT_EQ(global::app_name, "zer_azo");
    EXPECT_EQ(global::log_api_port, "80");
    EXPECT_EQ(global::log_api_target, "/v1/user/audio/record/");
    EXPECT_FLOAT_EQ(global::zh_delay_time_factor, 0.3f);
    EXPECT_FLOAT_EQ(global::zh_share_show_time, 3.0f);
    EXPECT_FLOAT_EQ(global::interpreter_connect_timeout, 10.0f);
    EXPECT_FLOAT_EQ(global::interpreter_resume_seconds, 60.0f);
}

TEST_F(Global_conf, accepted_types_and_ignored_ones)
{
    struct Case {
        const char* json;
        const char* port;
        float share;
        float factor;
    };
    // A number where a string is expected, and a string where a number is expected, are both
    // skipped. An integer is taken for a float setting. A leading UTF-8 byte order mark is still
    // read, and null or unknown keys change nothing. 4294967295 cannot be held exactly as a float,
    // but both sides round to the same float, so EXPECT_FLOAT_EQ passes. 3.4e38 is just inside a
    // float's range and is kept.
    const Case cases[] = {
        {"{}", "443", 3.0f, 0.3f},
        {R"({"interpreter_port": 443})", "443", 3.0f, 0.3f},
        {R"({"interpreter_port": "8443"})", "8443", 3.0f, 0.3f},
        {R"({"zh_share_show_time": 2})", "443", 2.0f, 0.3f},
        {R"({"zh_share_show_time": "2"})", "443", 3.0f, 0.3f},
        {R"({"zh_delay_time_factor": 0.5, "zh_share_show_time": 4294967295})", "443", 4294967295.0f, 0.5f},
        // Beyond a float's range: left out like a value of the wrong type.
        {R"({"zh_share_show_time": 1e300, "zh_delay_time_factor": -1e39})", "443", 3.0f, 0.3f},
        {R"({"zh_share_show_time": 3.4e38})", "443", 3.4e38f, 0.3f},
        {"\xEF\xBB\xBF{\"interpreter_port\": \"1\"}", "1", 3.0f, 0.3f},
        {R"({"interpreter_port": null, "unknown": [1,2]})", "443", 3.0f, 0.3f},
    };
    for (const Case& c : cases) {
        global::reset_global_conf();
        global::load_global_conf_from(write(c.json));
        SCOPED_TRACE(c.json);
        EXPECT_EQ(global::interpreter_port, c.port);
        EXPECT_FLOAT_EQ(global::zh_share_show_time, c.share);
        EXPECT_FLOAT_EQ(global::zh_delay_time_factor, c.factor);
        // Values skipped for their type or range are not logged; only unreadable files are.
        EXPECT_TRUE(log_->take().empty());
    }
}

TEST_F(Global_conf, the_connection_deadline_takes_positive_numbers_only)
{
    struct Case {
        const char* json;
        float seconds;
    };
    // Integers and fractions are taken. A string, zero, a negative number or a value beyond a
    // float's range all keep the default of 10 seconds.
    const Case cases[] = {
        {"{}", 10.0f},
        {R"({"interpreter_connect_timeout": 3})", 3.0f},
        {R"({"interpreter_connect_timeout": 2.5})", 2.5f},
        {R"({"interpreter_connect_timeout": "3"})", 10.0f},
        // A deadline that has passed before the set-up begins would fail every task.
        {R"({"interpreter_connect_timeout": 0})", 10.0f},
        {R"({"interpreter_connect_timeout": -5})", 10.0f},
        {R"({"interpreter_connect_timeout": 1e300})", 10.0f},
    };
    for (const Case& c : cases) {
        global::reset_global_conf();
        global::load_global_conf_from(write(c.json));
        SCOPED_TRACE(c.json);
        EXPECT_FLOAT_EQ(global::interpreter_connect_timeout, c.seconds);
        EXPECT_TRUE(log_->take().empty());
    }
}

TEST_F(Global_conf, the_resume_time_takes_zero_or_more)
{
    struct Case {
        const char* json;
        float seconds;
    };
    // Unlike the connection deadline, zero is accepted here; negative, string and out-of-range
    // values keep 60 seconds.
    const Case cases[] = {
        {"{}", 60.0f},
        {R"({"interpreter_resume_seconds": 20})", 20.0f},
        {R"({"interpreter_resume_seconds": 0.5})", 0.5f},
        // Zero turns resuming off.
        {R"({"interpreter_resume_seconds": 0})", 0.0f},
        {R"({"interpreter_resume_seconds": -1})", 60.0f},
        {R"({"interpreter_resume_seconds": "30"})", 60.0f},
        {R"({"interpreter_resume_seconds": 1e300})", 60.0f},
    };
    for (const Case& c : cases) {
        global::reset_global_conf();
        global::load_global_conf_from(write(c.json));
        SCOPED_TRACE(c.json);
        EXPECT_FLOAT_EQ(global::interpreter_resume_seconds, c.seconds);
        EXPECT_TRUE(log_->take().empty());
    }
}

TEST_F(Global_conf, bad_files_log_once_and_keep_defaults)
{
    // The inputs are a truncated object, an array, an empty file, a bare string, and a file with
    // leading bytes that are not valid UTF-8.
    for (const char* bad : {"{\"interpreter_port\": \"1\",", "[1, 2]", "", "\"text\"", "\xFF\xFE{}"}) {
        SCOPED_TRACE(bad);
        global::reset_global_conf();
        global::load_global_conf_from(write(bad));
        const auto lines = log_->take();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 is a starts-with test. The next check requires some reason text
        // after the prefix.
        EXPECT_EQ(lines[0].rfind("加载全局配置出错, ", 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), std::string("加载全局配置出错, ").size());
        // Even the truncated object, which names port 1 before it breaks off, leaves 443. Nothing
        // from a bad file is applied.
        EXPECT_EQ(global::interpreter_port, "443");
    }
}

TEST_F(Global_conf, every_member_of_the_file_is_read)
{
    global::load_global_conf_from(write(R"({
        "interpreter_host": "h", "interpreter_port": "1", "interpreter_target": "/t",
        "app_name": "a", "redirect_uri": "http://r/", "log_api_host": "lh",
        "log_api_port": "2", "log_api_target": "/l"})"));
    EXPECT_EQ(global::interpreter_host, "h");
    EXPECT_EQ(global::interpreter_port, "1");
    EXPECT_EQ(global::interpreter_target, "/t");
    EXPECT_EQ(global::app_name, "a");
    EXPECT_EQ(global::redirect_uri, "http://r/");
    EXPECT_EQ(global::log_api_host, "lh");
    EXPECT_EQ(global::log_api_port, "2");
    EXPECT_EQ(global::log_api_target, "/l");
}

TEST_F(Global_conf, built_in_endpoints_and_credentials_can_be_overridden)
{
    // The built-in token is checked only for its length and prefix before the file replaces it.
    const std::string old_token = keys::jwt_generate_token;
    EXPECT_EQ(old_token.size(), 26u);
    EXPECT_EQ(old_token.rfind("token ", 0), 0u);
    global::load_global_conf_from(write(R"({
        "translator_host": "127.0.0.1", "jwt_generate_token": "token abc",
        "g_conf_login_port": "9443", "ca_file": "/tmp/ca.pem", "jwt_secret": 7})"));
    EXPECT_EQ(global::translator_host, "127.0.0.1");
    EXPECT_EQ(keys::jwt_generate_token, "token abc");
    // g_conf_login_port and Vostel_subtitle_version are read outside the global and keys
    // namespaces. The version stays as built because the file has no key for it.
    EXPECT_EQ(g_conf_login_port, "9443");
    EXPECT_EQ(global::ca_file, "/tmp/ca.pem");
    EXPECT_EQ(keys::jwt_secret, "ly");  // wrong type: ignored
    EXPECT_EQ(Vostel_subtitle_version, "1.02.01");
}

// The three places an installed program looks in: beside the executable, the user's
// configuration folder, the system's. The first file that exists wins, whatever it holds.
TEST_F(Global_conf, the_first_configuration_file_found_wins_and_is_named_in_the_log)
{
    const std::string root = dir_.path().toStdString();
    const std::string program = root + "/bin", user = root + "/config", system = root + "/etc";
    // The order of the list is the order of lookup: settings beside the program, then lanyin under
    // the user's folder, then under the system's.
    const auto candidates = global::global_conf_candidates(program, user, system);
    ASSERT_EQ(candidates, (std::vector<std::string>{program + "/settings/global_conf.json",
                                                    user + "/lanyin/global_conf.json",
                                                    system + "/lanyin/global_conf.json"}));
    // Without a user configuration folder only the other two are looked at.
    EXPECT_EQ(global::global_conf_candidates(program, "", system),
              (std::vector<std::string>{candidates[0], candidates[2]}));

    struct Case {
        const char* name;
        std::vector<int> present;  // which candidates exist
        int read;                  // the one that is read
        const char* port;          // the port it leaves
    };
    const Case cases[] = {
        {"all three", {0, 1, 2}, 0, "1000"},
        {"user and system", {1, 2}, 1, "1001"},
        {"system only", {2}, 2, "1002"},
        // A file that is found but bad still wins: the others are not a fallback for mistakes.
        {"bad beside the program", {0, 2}, 0, "443"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the whole temporary folder clears the files of the previous case. mkpath below
        // recreates only the folders that this case needs.
        QDir(dir_.path()).removeRecursively();
        for (int i : c.present) {
            const std::string& path = candidates[size_t(i)];
            QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
            // Only the case named "bad…" writes a lone brace, and only to candidate 0. The others
            // write port "100" followed by the index, so "1002" shows that candidate 2 was read.
            const bool bad = std::string(c.name).rfind("bad", 0) == 0 && i == 0;
            std::ofstream(path) << (bad ? std::string("{") : "{\"interpreter_port\": \"100" + std::to_string(i) + "\"}");
        }
        global::reset_global_conf();
        global::load_first_global_conf(candidates);
        EXPECT_EQ(global::interpreter_port, c.port);
        const auto lines = log_->take();
        ASSERT_FALSE(lines.empty());
        // The first line names the file chosen, even when a parse error about its contents follows
        // it.
        EXPECT_EQ(lines[0], "全局配置文件: " + candidates[size_t(c.read)]);
    }
}

TEST_F(Global_conf, no_configuration_file_logs_every_place_once_and_keeps_defaults)
{
    const std::string root = dir_.path().toStdString();
    const auto candidates = global::global_conf_candidates(root + "/bin", root + "/config", root + "/etc");
    global::load_first_global_conf(candidates);
    // All three paths go into one line joined by ", ", not one line per place.
    EXPECT_EQ(log_->take(), std::vector<std::string>{"打开全局配置文件出错: " + candidates[0] + ", " + candidates[1] +
                                                     ", " + candidates[2]});
    EXPECT_EQ(global::interpreter_port, "443");
}

}  // namespace
