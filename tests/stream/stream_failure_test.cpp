// Every way a task's stream can fail ends the task once, with the failure's text; the first
// recorded error wins; and a stop in any phase ends the task within break_task()'s second.
#include "log_capture.h"
#include "stream_rig.h"

#include <QString>
#include <QTest>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A failed read appends its detail after this prefix. Cases that expect it check that the message
// is longer than the prefix.
const char k_read_error[] =
    "网络连接已关闭, 可能是因为较长时间没有语音数据, 服务器关闭了连接, 也可能是网络不通, 请重新开始, 详细信息: ";

// An empty prefix, suffix or contains matches any message, so each case checks only the parts of
// the text it fixes.
struct Failure_case {
    const char* name;
    Local_service::Options options;
    // Used to point the globals at a bad host or port, or to turn resuming off.
    std::function<void()> configure;  // after the service started
    std::string token;
    QString prefix;  // the task's message starts with this
    QString suffix;  // and ends with this
    QString contains;
};

// A loopback port on which nothing listens.
std::string closed_port()
{
    // Binding to port 0 lets the kernel pick a free loopback port. Closing the socket right after
    // reading the port leaves nothing listening there, so a connect to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return std::to_string(ntohs(addr.sin_port));
}

TEST(Stream_failures, each_failure_ends_the_task_with_its_text)
{
    using Opts = Local_service::Options;
    const nlohmann::json close_after_audio = {
        {"interpretation", {{"results", {{{"after_audio_ms", 300}, {"action", "close"}}}}}}};
    const nlohmann::json drop_after_audio = {
        {"interpretation", {{"results", {{{"after_audio_ms", 300}, {"action", "drop"}}}}}}};
    const Failure_case cases[] = {
        {"unresolvable host", Opts{}, [] { global::interpreter_host = "no-such-host.invalid"; }, user_token(),
         "解析域名出错, 详细信息: ", ", 请检查你的网络", ""},
        {"refused connection", Opts{}, [] { global::interpreter_port = closed_port(); }, user_token(),
         "网络连接出错, 详细信息: Connection refused, 请检查你的网络", "", ""},
        {"untrusted certificate", Opts{nlohmann::json::object(), false, {}}, {}, user_token(),
         "网络连接出错, 详细信息: xf ssl handshake, ", "", "certificate verify failed"},
        {"certificate for another host", Opts{nlohmann::json::object(), true, {"example.org"}}, {}, user_token(),
         "网络连接出错, 详细信息: xf ssl handshake, ", "", "certificate verify failed"},
        {"token the service did not issue", Opts{}, {}, user_token("u-1", "another key"),
         "与服务器握手出错, 详细信息: 用户验证失败, 请重新登录", "", ""},
        {"handshake refused on request",
         Opts{{{"script", {{"interpretation", {{{"status", 503}, {"body", "服务维护中, 请稍后再试"}}}}}}}, true, {}},
         {}, user_token(), "与服务器握手出错, 详细信息: 服务维护中, 请稍后再试", "", ""},
        {"connection closed instead of a handshake answer",
         Opts{{{"script", {{"interpretation", {{{"delivery", "close"}}}}}}}, true, {}}, {}, user_token(),
         "与服务器握手出错, 详细信息: ", "", ""},
        // A closing handshake is the service's own decision: the task ends, resuming or not.
        {"service closes the stream", Opts{close_after_audio, true, {}}, {}, user_token(), k_read_error, "", ""},
        // A cut connection is resumed unless resuming is off.
        {"service cuts the connection, resuming off", Opts{drop_after_audio, true, {}},
         [] { global::interpreter_resume_seconds = 0; }, user_token(), k_read_error, "", ""},
    };
    for (const Failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream_rig rig(c.options);
        // Only cases that set a hook call it, since calling an empty std::function throws
        // bad_function_call.
        if (c.configure)
            c.configure();
        rig.log_in(c.token);
        rig.feed_audio(2000);
        ASSERT_TRUE(rig.start("en2zh-q"));
        // Waits for the first stop, giving the slowest failure up to 20000 ms.
        ASSERT_TRUE(rig.wait_stopped(1, 20000));
        const QString msg = rig.stopped.front();
        // For example, "refused connection" fixes its whole text through the prefix and leaves
        // suffix and contains empty.
        EXPECT_TRUE(msg.startsWith(c.prefix)) << msg.toStdString();
        EXPECT_TRUE(msg.endsWith(c.suffix)) << msg.toStdString();
        EXPECT_TRUE(msg.contains(c.contains)) << msg.toStdString();
        if (c.prefix == k_read_error) {
            EXPECT_GT(msg.size(), c.prefix.size()) << "the detail is missing";
        }
        // Once, and the task is over.
        QTest::qWait(100);
        // After a further 100 ms there is still only one stop, so the failure ended the task
        // exactly once.
        EXPECT_EQ(rig.stopped.size(), 1);
        EXPECT_FALSE(rig.worker.is_task_running());
    }
}

TEST(Stream_failures, the_first_error_of_a_task_wins)
{
    // Installed before the rig, so the task's log lines are captured.
    Log_capture& log = Log_capture::install();
    Stream_rig rig(nlohmann::json{{"interpretation", {{"results", {{{"after_ms", 300}, {"action", "drop"}}}}}}});
    // The cut connection ends the task rather than being resumed.
    global::interpreter_resume_seconds = 0;
    rig.log_in();
    rig.feed_audio(1000);
    ASSERT_TRUE(rig.start_task("zh2en"));
    ASSERT_TRUE(rig.wait_for_events("open", 1));
    // Discards the log lines up to the handshake, so only lines from the streaming phase are
    // searched.
    log.take();
    // An error recorded while streaming, before the service cuts the connection.
    rig.on_worker([&] { rig.task->set_exit_err("先记录的错误"); });
    ASSERT_TRUE(rig.wait_stopped());
    EXPECT_EQ(rig.stopped.front(), "先记录的错误");

    // The read error that followed was recorded too, and only logged.
    bool read_error_logged = false;
    for (const std::string& line : log.take())
        read_error_logged |= line.rfind(std::string("task finished, err_msg:") + k_read_error, 0) == 0;
    EXPECT_TRUE(read_error_logged);
}

TEST(Stream_stop, break_task_ends_the_task_within_its_second_in_every_phase)
{
    struct Case {
        const char* name;
        nlohmann::json scenario;
        // The phase has been reached.
        std::function<bool(const Stream_rig&)> reached;
    };
    // Each phase has its own sign that it has been reached, so break_task() is called only once
    // the task is in that phase.
    const Case cases[] = {
        {"streaming", nlohmann::json::object(), [](const Stream_rig& r) { return r.events("audio").size() >= 3; }},
        {"service stalled after the handshake",
         {{"interpretation", {{"results", {{{"after_audio_ms", 200}, {"action", "stall"}}}}}}},
         [](const Stream_rig& r) { return !r.events("stall").empty(); }},
        {"handshake never answered", {{"script", {{"interpretation", {{{"delivery", "silent"}}}}}}},
         [](const Stream_rig& r) { return !r.handshakes().empty(); }},
        {"TLS never answered", {{"tls_silent", true}}, [](const Stream_rig&) {
             // A silent TLS peer leaves no event to wait for, so the check pauses 300 ms and then
             // counts the phase as reached.
             QTest::qWait(300);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream_rig rig(c.scenario);
        rig.log_in();
        rig.feed_audio(3000);
        ASSERT_TRUE(rig.start("zh2en"));
        ASSERT_TRUE(wait_for([&] { return c.reached(rig); }));
        EXPECT_TRUE(rig.worker.is_task_running());
        // break_task() returns only after the task has ended, so is_task_running() is already
        // false on the next line.
        EXPECT_TRUE(rig.worker.break_task());
        EXPECT_FALSE(rig.worker.is_task_running());
        ASSERT_TRUE(rig.wait_stopped());
        EXPECT_EQ(rig.stopped.front(), QString());
    }
}

TEST(Stream_stop, a_stop_while_resolving_records_nothing)
{
    Stream_rig rig;
    rig.log_in();
    ASSERT_TRUE(rig.start("zh2en"));
    // Called right after start, before name resolution can finish.
    EXPECT_TRUE(rig.worker.break_task());
    ASSERT_TRUE(rig.wait_stopped());
    EXPECT_TRUE(rig.stopped.front().isEmpty());
    // No connection was made.
    QTest::qWait(200);
    EXPECT_TRUE(rig.service.records().empty());
    EXPECT_EQ(rig.audio->started_clients(), 0);
}

}  // namespace
