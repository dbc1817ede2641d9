// A service that never finishes setting up the stream: the task's set-up (resolution,
// connection, TLS and WebSocket handshakes) has one deadline, after which the task ends with the
// text of the step that was waiting, and the next task starts as usual.
#include "stream_rig.h"

#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A loopback listener that never accepts and whose queue is full, so the kernel drops every
// further connection request: a client's SYNs go unanswered, as behind a firewall that drops
// packets.
class Full_listener {
public:
    Full_listener()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        // Queue connections until one is left unanswered.
        for (int i = 0; i < 8 && !full_; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            fillers_.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0)
                continue;
            pollfd p{fd, POLLOUT, 0};
            full_ = ::poll(&p, 1, 300) == 0;
        }
    }
    ~Full_listener()
    {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }
    Full_listener(const Full_listener&) = delete;
    Full_listener& operator=(const Full_listener&) = delete;

    bool full() const { return full_; }
    std::string port() const { return std::to_string(port_); }

private:
    int listener_ = -1;
    int port_ = 0;
    bool full_ = false;
    std::vector<int> fillers_;
};

TEST(Stream_deadline, a_silent_peer_ends_the_set_up_with_the_waiting_steps_text)
{
    constexpr int deadline_ms = 1000;
    struct Case {
        const char* name;
        nlohmann::json scenario;
        bool drop_connections;  // the task connects to a listener that drops its requests
        QString text;
    };
    const nlohmann::json silent_handshake = {{"delivery", "silent"}};
    const Case cases[] = {
        {"connection requests dropped", nlohmann::json::object(), true,
         "网络连接出错, 详细信息: Connection timed out, 请检查你的网络"},
        {"accepts and stays silent (no TLS)", {{"tls_silent", true}}, false,
         "网络连接出错, 详细信息: xf ssl handshake, Connection timed out"},
        {"TLS but no upgrade answer", {{"script", {{"interpretation", {silent_handshake, silent_handshake}}}}}, false,
         "与服务器握手出错, 详细信息: Connection timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream_rig rig(c.scenario);
        global::interpreter_connect_timeout = deadline_ms / 1000.0f;
        Full_listener dropping;
        if (c.drop_connections) {
            ASSERT_TRUE(dropping.full()) << "the listener's queue did not fill up";
            global::interpreter_port = dropping.port();
        }
        rig.log_in();
        rig.feed_audio(3000);

        // Twice: the first task's end leaves the worker ready for the next one.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            QElapsedTimer clock;
            clock.start();
            ASSERT_TRUE(rig.start("zh2en"));
            EXPECT_TRUE(rig.worker.is_task_running());
            ASSERT_TRUE(rig.wait_stopped(round, deadline_ms + 1000)) << "still connecting after the deadline";
            const qint64 elapsed = clock.elapsed();
            EXPECT_EQ(rig.stopped.back(), c.text);
            // The deadline ended it, nothing earlier.
            EXPECT_GE(elapsed, deadline_ms - 50);
            QTest::qWait(50);
            EXPECT_EQ(rig.stopped.size(), round);
            EXPECT_FALSE(rig.worker.is_task_running());
        }
        if (!c.drop_connections) {
            EXPECT_EQ(rig.handshakes().size(), c.scenario.contains("script") ? 2u : 0u);
        }
    }
}

TEST(Stream_deadline, a_service_that_answers_in_time_streams_as_usual)
{
    // The deadline covers the set-up only: a task that connected keeps streaming past it.
    Stream_rig rig;
    global::interpreter_connect_timeout = 1.0f;
    rig.log_in();
    rig.feed_audio(3000);
    ASSERT_TRUE(rig.start("zh2en"));
    ASSERT_TRUE(rig.wait_for_events("open", 1));
    QTest::qWait(1500);
    EXPECT_TRUE(rig.stopped.isEmpty()) << rig.stopped.front().toStdString();
    EXPECT_TRUE(rig.worker.is_task_running());
    const std::size_t before = rig.events("audio").size();
    EXPECT_TRUE(rig.wait_for_events("audio", before + 2));
}

}  // namespace
