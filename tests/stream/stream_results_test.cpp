// The service's result messages: to_close ends the task, rc other than 0 and malformed
// messages are skipped, and every final sentence reaches the history once.
#include "log_capture.h"
#include "stream_rig.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a result holding one target entry marked final with stability 1.0. rc defaults to 0, the
// value the ordinary results in these tests carry.
nlohmann::json final_result(const std::string& text, const std::string& trans, int rc = 0)
{
    return {{"rc", rc}, {"target", {{{"text", text}, {"trans", trans}, {"is_final", true}, {"stability", 1.0}}}}};
}

// Wraps the steps under interpretation.results, the only part of the scenario these tests set.
nlohmann::json results_scenario(const nlohmann::json& steps)
{
    return {{"interpretation", {{"results", steps}}}};
}

TEST(Stream_results, to_close_ends_the_task_with_its_message)
{
    struct Case {
        nlohmann::json message;
        const char* stopped;
    };
    // Both a missing msg and a msg that is not a string (42) fall back to the generic text. An rc
    // of 0 next to to_close still ends the task.
    const Case cases[] = {
        {{{"to_close", true}}, "服务器关闭了连接, 原因未知"},
        {{{"to_close", true}, {"msg", "X"}}, "X"},
        {{{"to_close", true}, {"msg", "今日时长已用完"}, {"rc", 0}}, "今日时长已用完"},
        {{{"to_close", true}, {"msg", 42}}, "服务器关闭了连接, 原因未知"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.dump());
        Stream_rig rig(results_scenario({{{"after_ms", 200}, {"send", c.message}}}));
        rig.log_in();
        ASSERT_TRUE(rig.start("zh2en"));
        ASSERT_TRUE(rig.wait_stopped());
        EXPECT_EQ(rig.stopped.front(), QString::fromUtf8(c.stopped));
        EXPECT_FALSE(rig.worker.is_task_running());
        // None of these close messages carries a target, so nothing may reach the history.
        EXPECT_TRUE(rig.history.isEmpty());
    }
}

TEST(Stream_results, to_close_false_is_an_ordinary_result)
{
    nlohmann::json message = final_result("你好。", "Hello.");
    // Only a true to_close ends the task; false leaves the message to be read as a normal final
    // result.
    message["to_close"] = false;
    Stream_rig rig(results_scenario({{{"send", message}}}));
    rig.log_in();
    ASSERT_TRUE(rig.start("zh2en"));
    ASSERT_TRUE(wait_for([&] { return !rig.subtitles.isEmpty(); }));
    EXPECT_EQ(rig.subtitles.front(), QList<QString>({"你好。", "Hello."}));
    EXPECT_EQ(rig.history, (QList<QPair<QString, QString>>{{"你好。", "Hello."}}));
    EXPECT_TRUE(rig.worker.is_task_running());
}

TEST(Stream_results, skipped_results_leave_the_task_running)
{
    Log_capture& log = Log_capture::install();
    log.take();
    // Starts from a well-formed final result and changes only the kind of text, so that field
    // alone makes it invalid.
    nlohmann::json text_not_string = final_result("", "x");
    text_not_string["target"][0]["text"] = 5;
    // The raw text steps send the JSON exactly as written, so number forms such as 1e300, 1e10 and
    // 0.0 reach the worker unchanged rather than being re-serialised.
    const nlohmann::json steps = {
        {{"send", final_result("一", "one", 1)}},                   // rc 1: ignored
        {{"send", {{"target", final_result("二", "two")["target"]}}}},  // no rc
        {{"text", "{\"rc\":0,"}},                                    // does not parse
        {{"send", {{"rc", "0"}}}},                                   // rc of the wrong kind
        {{"send", text_not_string}},                                 // text of the wrong kind
        // rc that is not an integer an int holds: skipped like a missing one, never converted
        {{"text", R"({"rc":1e300,"target":[{"text":"四","trans":"four","is_final":true}]})"}},
        {{"text", R"({"rc":1e10,"target":[{"text":"五","trans":"five","is_final":true}]})"}},
        {{"text", R"({"rc":10000000000,"target":[{"text":"六","trans":"six","is_final":true}]})"}},
        {{"text", R"({"rc":"0","target":[{"text":"七","trans":"seven","is_final":true}]})"}},
        {{"text", R"({"rc":0.0,"target":[{"text":"八","trans":"eight","is_final":true}]})"}},
        {{"after_ms", 100}, {"send", final_result("三。", "three.")}},
    };
    Stream_rig rig(results_scenario(steps));
    rig.log_in();
    ASSERT_TRUE(rig.start("zh2en"));
    // Eleven sent events, one per step, so every step has gone out before the lists are checked.
    ASSERT_TRUE(rig.wait_for_events("sent", 11));
    ASSERT_TRUE(wait_for([&] { return !rig.subtitles.isEmpty(); }));
    // Gives any wrongly accepted message time to show up in the lists before they are compared.
    QTest::qWait(200);

    EXPECT_EQ(rig.history, (QList<QPair<QString, QString>>{{"三。", "three."}}));
    EXPECT_EQ(rig.subtitles, (QList<QList<QString>>{{"三。", "three."}}));
    EXPECT_TRUE(rig.worker.is_task_running());
    EXPECT_TRUE(rig.stopped.isEmpty());

    // Eleven steps, minus the valid final and minus rc 1 (ignored without a log line), leaves 9
    // that each log one read error.
    int result_errors = 0;
    for (const std::string& line : log.take())
        result_errors += line.rfind("读取语音识别结果出错, ", 0) == 0;
    EXPECT_EQ(result_errors, 9);
}

// In every mode a final sentence goes to the history exactly once; interim results never do.
TEST(Stream_results, each_final_sentence_reaches_the_history_once_in_every_mode)
{
    // Same shape as a final result, but is_final is false and stability is below 1.
    auto interim = [](const std::string& text, const std::string& trans) {
        nlohmann::json r = final_result(text, trans);
        r["target"][0]["is_final"] = false;
        r["target"][0]["stability"] = 0.9;
        return r;
    };
    const nlohmann::json steps = {
        {{"send", interim("Interim results are not part of the", "中间结果")}},
        {{"send", final_result("First sentence.", "第一句。")}},
        {{"send", final_result("Second sentence.", "第二句。")}},
    };
    // xx2yy is not one of the known modes; final sentences must still reach the history once.
    for (const char* mode : {"zh2en", "zh2ja", "en2zh-c", "en2zh-q", "ja2zh-c", "ja2zh-q", "xx2yy"}) {
        SCOPED_TRACE(mode);
        Stream_rig rig(results_scenario(steps));
        rig.log_in();
        ASSERT_TRUE(rig.start(mode));
        ASSERT_TRUE(rig.wait_for_events("sent", 3));
        ASSERT_TRUE(wait_for([&] { return rig.history.size() >= 2; }));
        // A short wait after the second final, so a duplicate history entry would have time to
        // arrive and fail the comparison.
        QTest::qWait(100);
        EXPECT_EQ(rig.history,
                  (QList<QPair<QString, QString>>{{"First sentence.", "第一句。"}, {"Second sentence.", "第二句。"}}));
    }
}

}  // namespace
