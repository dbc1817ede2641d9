// A task's subtitle components: routing by mode, and the end of the pacing before the task's end
// is reported. The tasks run on a worker's event loop, as the worker's own do.
#include "core/worker/audio_worker.h"
#include "pacing_fixture.h"
#include "platform/audio_device.h"
#include "platform/fake/audio_fake.h"
#include "run_on_worker.h"
#include "wait_for.h"
#include "core/worker/interpretation_task.h"

#include "core/config/global_conf.h"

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

class Task_subtitles : public ::testing::Test {
protected:
    void SetUp() override
    {
        audio_ = std::make_shared<platform::Fake_audio_system>();
        worker_ = std::make_unique<Audio_worker_thr>(audio_);
        worker_->start();
    }
    void TearDown() override
    {
        if (worker_ && task_) {
            break_task();
            release_task();
        }
    }

    // A task of `mode` on the worker's loop. Its reports reach the test thread queued, as the
    // worker's signals do.
    void make_task(const std::string& mode, Task_settings settings = {})
    {
        release_task();
        settings.trans_type = mode;
        Task_events events;
        events.show_subtitle = [this](const QString& text, const QString& trans) {
            queued([this, text, trans] { pairs_.append(QList<QString>{text, trans}); });
        };
        events.show_msg = [this](const QString& m) { queued([this, m] { msgs_ << m; }); };
        events.ended = [this](const QString&) {
            // Looks at the pacing at the very moment the end is reported, on the worker thread.
            pacing_running_at_stop_ = task_->pacing_running();
            queued([this] { ++stopped_; });
        };
        task_ = std::make_shared<Interpretation_task>(worker_->io_context(), std::move(settings), std::move(events));
    }

    // As Audio_worker_thr::break_task(): asks the task to stop and waits up to a second.
    bool break_task()
    {
        if (!task_->running())
            return true;
        task_->request_stop();
        on_worker([&] { task_->close_objects_in_task(); });
        return wait_for([&] { return !task_->running(); }, 1000);
    }

    // The task is let go on the worker thread, where its objects were used.
    void release_task()
    {
        if (task_)
            on_worker([&] { task_.reset(); });
    }

    template <typename Fn>
    void queued(Fn fn)
    {
        QMetaObject::invokeMethod(&receiver_, fn, Qt::QueuedConnection);
    }

    template <typename Fn>
    void on_worker(Fn fn)
    {
        ASSERT_TRUE(run_on_worker(worker_->io_context(), fn));
    }

    QObject receiver_;
    QList<QList<QString>> pairs_;
    QStringList msgs_;
    int stopped_ = 0;
    std::atomic<bool> pacing_running_at_stop_{true};
    std::shared_ptr<platform::Fake_audio_system> audio_;
    std::unique_ptr<Audio_worker_thr> worker_;
    // Declared after the worker: let go before the loop it was made on.
    std::shared_ptr<Interpretation_task> task_;
};

struct Mode_case {
    const char* mode;
    nlohmann::json result;
    QList<QString> expected;
    bool paced;
};

class Task_modes : public Task_subtitles, public ::testing::WithParamInterface<Mode_case> {};

TEST_P(Task_modes, each_mode_shows_its_results_through_show_subtitle)
{
    const Mode_case& c = GetParam();
    make_task(c.mode);
    on_worker([&] {
        task_->start_subtitle_pacing();
        task_->route_subtitle_result(c.result);
    });
    EXPECT_EQ(task_->running(), c.paced);
    ASSERT_TRUE(wait_for([&] { return !pairs_.isEmpty(); }));
    EXPECT_EQ(pairs_.front(), c.expected);

    // A stop ends the pacing, and the end is reported once, after it.
    EXPECT_TRUE(break_task());
    if (c.paced) {
        ASSERT_TRUE(wait_for([&] { return stopped_ == 1; }));
        EXPECT_FALSE(pacing_running_at_stop_);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Task_modes,
    ::testing::Values(Mode_case{"zh2en", result_of("你好，世界", "Hello, world"), {"你好，世界", "Hello, world"}, true},
                      Mode_case{"zh2ja", result_of("你好", "こんにちは"), {"你好", "こんにちは"}, true},
                      Mode_case{"en2zh-q", result_of("Hello there", "你好"), {"Hello there", "你好"}, true},
                      Mode_case{"ja2zh-q", result_of("こんにちは", "你好"), {"こんにちは", "你好"}, true},
                      Mode_case{"en2zh-c", result_of("Hello there", "你好"), {"hello there", "你好"}, false},
                      Mode_case{"ja2zh-c", result_of("こんにちは", "你好"), {"こんにちは", "你好"}, false}),
    [](const auto& info) {
        std::string name = info.param.mode;
        for (char& ch : name)
            ch = (ch == '-') ? '_' : ch;
        return name;
    });

TEST_F(Task_subtitles, a_result_of_another_mode_is_dropped)
{
    make_task("xx2yy");
    on_worker([&] {
        task_->start_subtitle_pacing();
        task_->route_subtitle_result(result_of("你好", "hello"));
    });
    EXPECT_FALSE(task_->running());
    // A continuous mode's emission is queued behind it: once that arrives, nothing came before.
    make_task("ja2zh-c");
    on_worker([&] { task_->route_subtitle_result(result_of("はい", "是")); });
    ASSERT_TRUE(wait_for([&] { return !pairs_.isEmpty(); }));
    EXPECT_EQ(pairs_, QList<QList<QString>>({{"はい", "是"}}));
}

TEST_F(Task_subtitles, a_running_pacing_counts_as_a_running_task)
{
    make_task("en2zh-q");
    on_worker([&] { task_->start_subtitle_pacing(); });
    EXPECT_TRUE(task_->running());
    EXPECT_TRUE(break_task());
    ASSERT_TRUE(wait_for([&] { return stopped_ == 1; }));
}

TEST_F(Task_subtitles, a_task_with_its_pacing_reports_its_end_once_after_the_pacing_ended)
{
    struct Restore_conf {
        ~Restore_conf() { global::reset_global_conf(); }
    } restore;
    Silent_listener service;
    ASSERT_NE(service.port(), 0);
    global::interpreter_host = "127.0.0.1";
    global::interpreter_port = std::to_string(service.port());
    std::shared_ptr<platform::Audio_device> device;
    ASSERT_EQ(audio_->get_default_device(true, device), 0);
    for (int round = 1; round <= 2; ++round) {
        Task_settings settings;
        settings.user_token = "user-token";
        make_task("zh2en", settings);
        task_->start(device);
        // Where the stream starts the mode's pacing once it is connected.
        on_worker([&] { task_->start_subtitle_pacing(); });
        ASSERT_TRUE(task_->pacing_running());
        // As Audio_worker_thr::post_break_task() does it.
        boost::asio::post(worker_->io_context(), [task = task_] { task->stop_with("stopped by the test"); });
        ASSERT_TRUE(wait_for([&] { return stopped_ == round; }));
        EXPECT_FALSE(pacing_running_at_stop_);
        EXPECT_FALSE(task_->running());
        pacing_running_at_stop_ = true;
    }
    // No second report arrives late.
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped_, 2);
}

TEST_F(Task_subtitles, destroying_the_loop_with_running_pacing_ends_cleanly)
{
    make_task("ja2zh-q");
    on_worker([&] { task_->start_subtitle_pacing(); });
    // As the worker's destructor does it for its task.
    task_->abandon();
    task_.reset();
    worker_.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped_, 0);
}

}  // namespace
