// A connection that breaks while streaming is replaced by a new one: the task goes on, the strip
// shows the notice meanwhile, the history keeps one session, and what the service refuses (or a
// break longer than the resume time) still ends the task with its text.
#include "log_capture.h"
#include "resume_scenario.h"
#include "stream_rig.h"

#include <QString>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace resume;

const char k_read_error[] =
    "网络连接已关闭, 可能是因为较长时间没有语音数据, 服务器关闭了连接, 也可能是网络不通, 请重新开始, 详细信息: ";

// The continuous mode shows a sentence from a lower-case letter: a line usually starts mid-sentence.
QString shown(const QString& text)
{
    return text.left(1).toLower() + text.mid(1);
}

double seconds_between(const nlohmann::json& earlier, const nlohmann::json& later)
{
    return (later["mono_ns"].get<long long>() - earlier["mono_ns"].get<long long>()) / 1e9;
}

TEST(Stream_resume, a_broken_connection_is_replaced_and_the_task_goes_on)
{
    struct Case {
        const char* name;
        nlohmann::json ending;
        // What the service recorded when the first connection ended.
        const char* break_event;
        // The second connection opens this long after that, at the earliest and at the latest.
        double min_gap_s;
        double max_gap_s;
    };
    const Case cases[] = {
        // Cut without a closing handshake: the reading fails at once; attempt 1 after 1 s.
        {"connection dropped", {{"after_ms", 200}, {"action", "drop"}}, "drop", 0.9, 3.0},
        // Neither results nor answers to pings: the reading times out within two keep-alive
        // intervals (2 × 400 ms here), then attempt 1 after 1 s.
        {"service stops answering", {{"after_ms", 200}, {"action", "stall"}}, "stall", 1.2, 4.0},
        // Refused for 5 s: attempts after 1 and 3 s are refused, the one after 7 s connects.
        {"service unreachable for 5 s",
         {{"after_ms", 200}, {"action", "drop"}, {"refuse_ms", 5000}},
         "drop",
         6.5,
         9.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream_rig rig(break_scenario(c.ending));
        rig.log_in();
        rig.worker.pong_interval_ms = 400;
        rig.feed_audio(15000);
        ASSERT_TRUE(rig.start("en2zh-c"));

        ASSERT_TRUE(wait_for([&] { return rig.history.size() >= 2; }, 15000));
        EXPECT_TRUE(rig.worker.is_task_running());
        EXPECT_TRUE(rig.stopped.isEmpty());

        // One session: the sentence before and the one after the break, nothing twice.
        const QList<QPair<QString, QString>> history = {{before_en, before_zh}, {after_en, after_zh}};
        EXPECT_EQ(rig.history, history);

        // The strip: the cut sentence, then the notice with the attempt and the seconds since the
        // break, then a blank strip once connected, then the next sentence; nothing of the
        // sentence the break cut comes back.
        ASSERT_TRUE(
            wait_for([&] { return !rig.subtitles.isEmpty() && rig.subtitles.back().at(0) == shown(after_en); }));
        const auto notice = std::find_if(rig.msgs.begin(), rig.msgs.end(), is_notice);
        ASSERT_NE(notice, rig.msgs.end()) << rig.msgs.join(" | ").toStdString();
        EXPECT_EQ(*notice, QString(k_notice) + "（第1次尝试，已中断0秒）");
        const auto last_notice = std::find_if(rig.msgs.rbegin(), rig.msgs.rend(), is_notice);
        EXPECT_TRUE(last_notice->contains(QString("第%1次尝试").arg(c.min_gap_s > 5 ? 3 : 1)))
            << last_notice->toStdString();
        const auto cut_at = std::find_if(rig.subtitles.begin(), rig.subtitles.end(),
                                         [](const QList<QString>& p) { return p.at(0).contains("connection went"); });
        ASSERT_NE(cut_at, rig.subtitles.end());
        const QList<QList<QString>> after_cut(cut_at + 1, rig.subtitles.end());
        ASSERT_EQ(after_cut.size(), 2) << "subtitles after the break";
        EXPECT_EQ(after_cut.front(), (QList<QString>{"", ""}));
        EXPECT_EQ(after_cut.back().at(0), shown(after_en));
        EXPECT_EQ(after_cut.back().at(1), after_zh);

        // The same handshake on both connections.
        const auto handshakes = rig.handshakes();
        ASSERT_EQ(handshakes.size(), 2u);
        for (const char* header : {"sec-websocket-protocol", "audio-src", "sec-websocket-version", "host"}) {
            EXPECT_TRUE(handshakes[0]["headers"].contains(header)) << header;
            EXPECT_EQ(handshakes[0]["headers"].value(header, ""), handshakes[1]["headers"].value(header, "")) << header;
        }
        EXPECT_EQ(handshakes[1].value("target", ""), handshakes[0].value("target", ""));

        // Resumed on the schedule; audio of the gap was dropped, not sent late.
        const auto broke = rig.events(c.break_event);
        const auto opens = rig.events("open");
        ASSERT_EQ(broke.size(), 1u);
        ASSERT_EQ(opens.size(), 2u);
        const double gap = seconds_between(broke[0], opens[1]);
        EXPECT_GE(gap, c.min_gap_s);
        EXPECT_LE(gap, c.max_gap_s);
        const int second = opens[1]["connection"].get<int>();
        const auto audio = rig.events("audio", second);
        ASSERT_FALSE(audio.empty());
        // About 100 ms of audio, not the seconds of the gap (32 bytes a millisecond).
        EXPECT_LT(audio.front()["bytes"].get<int>(), 300 * 32);

        // A stop ends the task as usual, and a new task starts afterwards.
        EXPECT_TRUE(rig.worker.break_task());
        ASSERT_TRUE(rig.wait_stopped());
        EXPECT_EQ(rig.stopped.front(), QString());
        ASSERT_TRUE(rig.start("en2zh-c"));
        ASSERT_TRUE(wait_for([&] { return rig.events("open").size() == 3; }));
        EXPECT_TRUE(rig.worker.break_task());
    }
}

TEST(Stream_resume, what_the_service_refuses_or_a_long_break_ends_the_task)
{
    const nlohmann::json drop = {{"after_ms", 200}, {"action", "drop"}};
    struct Case {
        const char* name;
        nlohmann::json scenario;
        float resume_seconds;
        QString message;  // the task ends with this (a prefix of it)
        std::size_t handshakes;
        bool notice;
        // The task ends this long after the first connection opened, at the latest.
        double within_s;
    };
    nlohmann::json refused_on_resume = break_scenario(drop);
    refused_on_resume["script"]["interpretation"] = {nlohmann::json::object(),
                                                     {{"status", 403}, {"body", "今日时长已用完"}}};
    nlohmann::json to_close = break_scenario({{"after_ms", 200}, {"send", {{"to_close", true}}}});
    nlohmann::json to_close_with_msg =
        break_scenario({{"after_ms", 200}, {"send", {{"to_close", true}, {"msg", "服务升级, 请稍后再用"}}}});
    const Case cases[] = {
        {"to_close without a message", to_close, 60, "服务器关闭了连接, 原因未知", 1, false, 3},
        {"to_close with a message", to_close_with_msg, 60, "服务升级, 请稍后再用", 1, false, 3},
        {"handshake of the resume refused with a body", refused_on_resume, 60, "与服务器握手出错, 详细信息: 今日时长已用完",
         2, true, 4},
        {"break longer than the resume time",
         break_scenario({{"after_ms", 200}, {"action", "drop"}, {"refuse_ms", 30000}}), 3,
         "网络连接出错, 详细信息: Connection refused, 请检查你的网络", 1, true, 6},
        {"resuming turned off", break_scenario(drop), 0, k_read_error, 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream_rig rig(c.scenario);
        global::interpreter_resume_seconds = c.resume_seconds;
        rig.log_in();
        rig.feed_audio(10000);
        ASSERT_TRUE(rig.start("en2zh-c"));
        ASSERT_TRUE(rig.wait_stopped(1, 15000));
        EXPECT_TRUE(rig.stopped.front().startsWith(c.message)) << rig.stopped.front().toStdString();
        EXPECT_FALSE(rig.worker.is_task_running());
        EXPECT_EQ(rig.handshakes().size(), c.handshakes);
        EXPECT_EQ(std::any_of(rig.msgs.begin(), rig.msgs.end(), is_notice), c.notice) << rig.msgs.join(" | ").toStdString();
        // Only the sentence before the break reached the history.
        EXPECT_EQ(rig.history, (QList<QPair<QString, QString>>{{before_en, before_zh}}));
        // The end came when it should: at once, or when the resume time ran out.
        const auto opens = rig.events("open");
        ASSERT_FALSE(opens.empty());
        const double lived = (std::chrono::steady_clock::now().time_since_epoch().count() -
                              opens.front()["mono_ns"].get<long long>()) /
                             1e9;
        EXPECT_LT(lived, c.within_s);
        if (c.resume_seconds == 3) {
            EXPECT_GT(lived, 3.0);
        }

        // Once; and a new task starts afterwards.
        QTest::qWait(100);
        EXPECT_EQ(rig.stopped.size(), 1);
        if (c.resume_seconds != 3) {
            ASSERT_TRUE(rig.start("en2zh-c"));
            ASSERT_TRUE(wait_for([&] { return rig.events("open").size() == opens.size() + 1; }));
            EXPECT_TRUE(rig.worker.break_task());
        }
    }
}

TEST(Stream_resume, a_stop_during_an_attempt_ends_the_task_at_once_without_a_message)
{
    nlohmann::json scenario = break_scenario({{"after_ms", 200}, {"action", "drop"}});
    // The attempt's handshake is never answered: it would wait for the whole deadline.
    scenario["script"]["interpretation"] = {nlohmann::json::object(), {{"delivery", "silent"}}};
    Stream_rig rig(scenario);
    rig.log_in();
    rig.feed_audio(10000);
    ASSERT_TRUE(rig.start("zh2en"));
    ASSERT_TRUE(wait_for([&] { return rig.handshakes().size() == 2; }, 10000));
    QTest::qWait(200);
    ASSERT_TRUE(rig.worker.is_task_running());

    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(rig.worker.break_task());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    ASSERT_TRUE(rig.wait_stopped());
    EXPECT_EQ(rig.stopped.front(), QString());
    // No notice comes after the stop.
    ASSERT_TRUE(std::any_of(rig.msgs.begin(), rig.msgs.end(), is_notice));
    QTest::qWait(200);
    const int notices = int(std::count_if(rig.msgs.begin(), rig.msgs.end(), is_notice));
    QTest::qWait(1200);
    EXPECT_EQ(int(std::count_if(rig.msgs.begin(), rig.msgs.end(), is_notice)), notices);
    EXPECT_EQ(rig.stopped.size(), 1);
}

TEST(Stream_resume, the_log_tells_each_break_attempt_and_outcome_without_the_token)
{
    Log_capture& log = Log_capture::install();
    log.take();
    const std::string token = user_token("u-log");
    Stream_rig rig(break_scenario({{"after_ms", 200}, {"action", "drop"}, {"refuse_ms", 2000}}));
    rig.log_in(token);
    rig.feed_audio(10000);
    ASSERT_TRUE(rig.start("en2zh-c"));
    ASSERT_TRUE(wait_for([&] { return rig.history.size() >= 2; }, 15000));
    EXPECT_TRUE(rig.worker.break_task());

    std::vector<std::string> lines = log.take();
    const auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("interpretation stream broke on connection 1: "));
    EXPECT_TRUE(has("attempt 1 to connect again"));
    EXPECT_TRUE(has("attempt 1 failed: 网络连接出错, 详细信息: Connection refused"));
    EXPECT_TRUE(has("attempt 2 to connect again"));
    EXPECT_TRUE(has("resumed on attempt 2"));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

}  // namespace
