// The worker's subtitle components: routing by mode, and the end of the pacing before the task's
// end is reported.
#include "audio_worker.h"
#include "pacing_fixture.h"
#include "platform/fake/audio_fake.h"
#include "run_on_worker.h"
#include "wait_for.h"

#include "global_conf.h"

#include <QStringList>
#include <arpa/inet.h>
#include <boost/asio/post.hpp>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port whose connections the kernel accepts and nobody ever answers, so a task
// started against it stays in its TLS handshake until it is stopped.
class Silent_listener {
public:
    // Binds to port 0 on loopback so the kernel picks a free port, then reads that port back with
    // getsockname. If any step fails, port_ stays at 0, which the test checks before using it.
    // Connections complete in the kernel's backlog of 8 without ever being accepted.
    Silent_listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    // Closing the listening socket ends the port; a socket that failed to open is not closed.
    ~Silent_listener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Starts a worker on a fake audio system and records what it emits. The queued connections deliver
// each emission to receiver_, so the lambdas run on the test thread when it processes its events.
class Worker_subtitles : public ::testing::Test {
protected:
    void SetUp() override
    {
        audio_ = std::make_shared<platform::Fake_audio_system>();
        worker_ = std::make_unique<Audio_worker_thr>(audio_);
        QObject::connect(worker_.get(), &Audio_worker_thr::show_subtitle, &receiver_,
                         [this](QList<QString> pair) { pairs_.append(pair); }, Qt::QueuedConnection);
        QObject::connect(worker_.get(), &Audio_worker_thr::show_msg, &receiver_,
                         [this](const QString& m) { msgs_ << m; }, Qt::QueuedConnection);
        QObject::connect(worker_.get(), &Audio_worker_thr::task_stopped, &receiver_,
                         [this](const QString&) { ++stopped_; }, Qt::QueuedConnection);
        // Direct: looks at the pacing at the very moment the end is reported, on the worker thread.
        QObject::connect(
            worker_.get(), &Audio_worker_thr::task_stopped, worker_.get(),
            [this](const QString&) {
                pacing_running_at_stop_ =
                    worker_->zh_subtitle_status.running() || worker_->text_trans_queue.running();
            },
            Qt::DirectConnection);
        // Started only after every connection is made, so no emission can come before them.
        worker_->start();
    }

    template <typename Fn>
    void on_worker(Fn fn)
    {
        // run_on_worker runs fn on the worker's io_context; a false result fails the test at once.
        ASSERT_TRUE(run_on_worker(worker_->io_context(), fn));
    }

    QObject receiver_;
    QList<QList<QString>> pairs_;
    QStringList msgs_;
    int stopped_ = 0;
    // Starts true, so a check that it is false passes only after the direct handler has run.
    std::atomic<bool> pacing_running_at_stop_{true};
    std::shared_ptr<platform::Fake_audio_system> audio_;
    // Declared last, so it is destroyed first: the worker goes before the receiver and the
    // containers its emissions are written into.
    std::unique_ptr<Audio_worker_thr> worker_;
};

struct Mode_case {
    const char* mode;
    nlohmann::json result;
    QList<QString> expected;
    // Whether the mode keeps a pacing running, which makes the worker report a running task and,
    // after a stop, a task end.
    bool paced;
};

class Worker_modes : public Worker_subtitles, public ::testing::WithParamInterface<Mode_case> {};

TEST_P(Worker_modes, each_mode_shows_its_results_through_show_subtitle)
{
    const Mode_case& c = GetParam();
    worker_->trans_type = c.mode;
    on_worker([&] {
        worker_->start_subtitle_pacing();
        // Both calls are in one posting, so the pacing already exists when the result is routed.
        worker_->route_subtitle_result(c.result);
    });
    EXPECT_EQ(worker_->is_task_running(), c.paced);
    ASSERT_TRUE(wait_for([&] { return !pairs_.isEmpty(); }));
    EXPECT_EQ(pairs_.front(), c.expected);

    // A stop ends the pacing, and the end is reported once, after it.
    EXPECT_TRUE(worker_->break_task());
    // Modes that are not paced have no end to wait for here.
    if (c.paced) {
        ASSERT_TRUE(wait_for([&] { return stopped_ == 1; }));
        EXPECT_FALSE(pacing_running_at_stop_);
    }
}

// Every case expects the source and the translation to be shown unchanged except en2zh-c, whose
// source "Hello there" is shown as "hello there".
INSTANTIATE_TEST_SUITE_P(
    Modes, Worker_modes,
    ::testing::Values(Mode_case{"zh2en", result_of("你好，世界", "Hello, world"), {"你好，世界", "Hello, world"}, true},
                      Mode_case{"zh2ja", result_of("你好", "こんにちは"), {"你好", "こんにちは"}, true},
                      Mode_case{"en2zh-q", result_of("Hello there", "你好"), {"Hello there", "你好"}, true},
                      Mode_case{"ja2zh-q", result_of("こんにちは", "你好"), {"こんにちは", "你好"}, true},
                      Mode_case{"en2zh-c", result_of("Hello there", "你好"), {"hello there", "你好"}, false},
                      Mode_case{"ja2zh-c", result_of("こんにちは", "你好"), {"こんにちは", "你好"}, false}),
    [](const auto& info) {
        // Test names allow no '-', so "en2zh-q" becomes "en2zh_q".
        std::string name = info.param.mode;
        for (char& ch : name)
            ch = (ch == '-') ? '_' : ch;
        return name;
    });

TEST_F(Worker_subtitles, a_result_of_another_mode_is_dropped)
{
    // A mode that matches none of the cases: its result is dropped, and no pacing counts as
    // running.
    worker_->trans_type = "xx2yy";
    on_worker([&] {
        worker_->start_subtitle_pacing();
        worker_->route_subtitle_result(result_of("你好", "hello"));
    });
    EXPECT_FALSE(worker_->is_task_running());
    // A continuous mode's emission is queued behind it: once that arrives, nothing came before.
    worker_->trans_type = "ja2zh-c";
    on_worker([&] { worker_->route_subtitle_result(result_of("はい", "是")); });
    ASSERT_TRUE(wait_for([&] { return !pairs_.isEmpty(); }));
    // Exactly one pair arrives: the "xx2yy" result produced no emission of its own.
    EXPECT_EQ(pairs_, QList<QList<QString>>({{"はい", "是"}}));
}

TEST_F(Worker_subtitles, a_running_pacing_counts_as_a_running_task)
{
    worker_->account().set_user_token("user-token");
    worker_->trans_type = "en2zh-q";
    on_worker([&] { worker_->start_subtitle_pacing(); });
    EXPECT_TRUE(worker_->is_task_running());
    EXPECT_FALSE(worker_->spawn_task());
    ASSERT_TRUE(wait_for([&] { return msgs_.size() == 1; }));
    // The refused spawn reports its reason through show_msg.
    EXPECT_EQ(msgs_.front(), "语音翻译任务尚未停止");
    EXPECT_TRUE(worker_->break_task());
    ASSERT_TRUE(wait_for([&] { return stopped_ == 1; }));
}

TEST_F(Worker_subtitles, a_task_with_its_pacing_reports_its_end_once_after_the_pacing_ended)
{
    // Puts the global configuration back however the test ends, including an early return from a
    // failed ASSERT.
    struct Restore_conf {
        ~Restore_conf() { global::reset_global_conf(); }
    } restore;
    // Keeps the spawned task in its handshake, so it is still running when the stop arrives.
    Silent_listener service;
    ASSERT_NE(service.port(), 0);
    global::interpreter_host = "127.0.0.1";
    global::interpreter_port = std::to_string(service.port());
    worker_->account().set_user_token("user-token");
    worker_->trans_type = "zh2en";
    // Two rounds show that the same worker can start again after a stop; stopped_ must equal the
    // round number, so each end is reported exactly once.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(worker_->spawn_task());
        // Where the stream starts the mode's pacing once it is connected.
        on_worker([&] { worker_->start_subtitle_pacing(); });
        ASSERT_TRUE(worker_->zh_subtitle_status.running());
        worker_->post_break_task("stopped by the test");
        ASSERT_TRUE(wait_for([&] { return stopped_ == round; }));
        EXPECT_FALSE(pacing_running_at_stop_);
        EXPECT_FALSE(worker_->is_task_running());
        // Reset so the next round's check needs a fresh report.
        pacing_running_at_stop_ = true;
    }
    // No second report arrives late.
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped_, 2);
}

TEST_F(Worker_subtitles, destroying_the_worker_with_running_pacing_ends_cleanly)
{
    worker_->trans_type = "ja2zh-q";
    on_worker([&] { worker_->start_subtitle_pacing(); });
    // Destroyed while the pacing waits; processing events afterwards would deliver any queued
    // task_stopped, and none may arrive.
    worker_.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped_, 0);
}

}  // namespace
