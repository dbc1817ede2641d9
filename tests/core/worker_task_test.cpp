/*
 * Drives the audio worker thread against a fake audio system. It covers starting and breaking an
 * interpretation task, refusals, the message a stopped task reports, surviving an exception that
 * escapes a coroutine, logout, and destruction while a task runs. The worker's signals reach
 * receiver_ over queued connections, so they are delivered on the test's thread only while it
 * handles events. That is why each check of msgs_ or stopped_ follows a wait_for.
 */
#include "core/worker/audio_worker.h"
#include "platform/audio_device.h"
#include "platform/fake/audio_fake.h"
#include "run_on_worker.h"
#include "wait_for.h"
#include "core/worker/interpretation_task.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <boost/asio/post.hpp>
#include <boost/asio/spawn.hpp>
#include <gtest/gtest.h>

namespace {

class Worker_task : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shared with the worker, so a result scripted here is what the worker's device calls see.
        audio_ = std::make_shared<platform::Fake_audio_system>();
        worker_ = std::make_unique<Audio_worker_thr>(audio_);
        QObject::connect(worker_.get(), &Audio_worker_thr::show_msg, &receiver_,
                         [this](const QString& m) { msgs_ << m; }, Qt::QueuedConnection);
        QObject::connect(worker_.get(), &Audio_worker_thr::task_stopped, &receiver_,
                         [this](const QString& m) { stopped_ << m; stopped_null_ << m.isNull(); },
                         Qt::QueuedConnection);
        // Started only after both connections exist, so no early signal is lost.
        worker_->start();
    }

    void log_in() { worker_->account().set_user_token("user-token"); }

    // Runs `fn` on the worker thread and waits for it.
    template <typename Fn>
    void on_worker(Fn fn)
    {
        ASSERT_TRUE(run_on_worker(worker_->io_context(), fn));
    }

    // Declared before worker_, so it is destroyed after the worker; queued calls aimed at it never
    // outlive it.
    QObject receiver_;
    QStringList msgs_;
    QStringList stopped_;
    QList<bool> stopped_null_;
    std::shared_ptr<platform::Fake_audio_system> audio_;
    std::unique_ptr<Audio_worker_thr> worker_;
};

TEST_F(Worker_task, refuses_without_login_and_without_a_device)
{
    EXPECT_FALSE(worker_->spawn_task());
    log_in();
    // A failing result scripted for the default device makes the next start fail when the device
    // is opened.
    audio_->script.device_hr = 0x88890004;
    EXPECT_FALSE(worker_->spawn_task());
    // Both refusals are reported as messages, in the order they happened.
    ASSERT_TRUE(wait_for([&] { return msgs_.size() == 2; }));
    EXPECT_EQ(msgs_, QStringList({"请先登录", "打开音频设备出错, 请检查你的音频设备"}));
    EXPECT_FALSE(worker_->is_task_running());
}

TEST_F(Worker_task, second_start_is_refused_and_break_stops_without_error)
{
    log_in();
    // With system audio off, the device requested is a capture device rather than a render one,
    // which the next check confirms.
    worker_->use_system_audio = false;
    ASSERT_TRUE(worker_->spawn_task());
    EXPECT_FALSE(audio_->last_request_was_render());
    EXPECT_TRUE(worker_->is_task_running());
    EXPECT_FALSE(worker_->spawn_task());
    ASSERT_TRUE(wait_for([&] { return msgs_.size() == 1; }));
    EXPECT_EQ(msgs_.front(), "语音翻译任务尚未停止");

    EXPECT_TRUE(worker_->break_task());
    EXPECT_FALSE(worker_->is_task_running());
    ASSERT_TRUE(wait_for([&] { return stopped_.size() == 1; }));
    // A stop by hand reports a null message, meaning no error.
    EXPECT_TRUE(stopped_null_.front());

    // A finished task can be followed by another.
    ASSERT_TRUE(worker_->spawn_task());
    EXPECT_TRUE(worker_->break_task());
    ASSERT_TRUE(wait_for([&] { return stopped_.size() == 2; }));
}

TEST_F(Worker_task, post_break_task_while_idle_does_nothing)
{
    // With no task running the message is dropped. The later stop reports a null string, not
    // "ignored".
    worker_->post_break_task("ignored");
    log_in();
    ASSERT_TRUE(worker_->spawn_task());
    ASSERT_TRUE(worker_->break_task());
    ASSERT_TRUE(wait_for([&] { return stopped_.size() == 1; }));
    EXPECT_EQ(stopped_.front(), QString());
}

TEST_F(Worker_task, post_break_task_reports_its_message_unless_an_error_came_first)
{
    log_in();
    ASSERT_TRUE(worker_->spawn_task());
    worker_->post_break_task("界面不可见, 已停止");
    ASSERT_TRUE(wait_for([&] { return stopped_.size() == 1; }));
    EXPECT_EQ(stopped_.front(), "界面不可见, 已停止");

    // A task whose own parts recorded two errors before the break: the first of them is reported.
    Task_settings settings;
    settings.user_token = "user-token";
    Task_events events;
    events.ended = [this](const QString& m) {
        QMetaObject::invokeMethod(&receiver_, [this, m] { stopped_ << m; }, Qt::QueuedConnection);
    };
    auto task = std::make_shared<Interpretation_task>(worker_->io_context(), settings, events);
    std::shared_ptr<platform::Audio_device> device;
    ASSERT_EQ(audio_->get_default_device(true, device), 0);
    task->start(device);
    // Queued behind the task's start.
    on_worker([&] {
        // Of the two recorded errors only the first is kept. The break's own message is used only
        // when no error came before it.
        task->set_exit_err("first");
        task->set_exit_err("second");
    });
    // As post_break_task("third") does it.
    boost::asio::post(worker_->io_context(), [task] { task->stop_with("third"); });
    ASSERT_TRUE(wait_for([&] { return stopped_.size() == 2; }));
    EXPECT_EQ(stopped_.back(), "first");
    // The task is released on the worker thread, where it runs.
    on_worker([&] { task.reset(); });
}

TEST_F(Worker_task, a_throwing_coroutine_does_not_stop_the_worker)
{
    on_worker([&] {
        // The exception leaves the coroutine into the worker's io_context, which must go on
        // running afterwards.
        boost::asio::spawn(worker_->io_context(), [](boost::asio::yield_context) {
            throw std::runtime_error("escaped");
        });
    });
    // The loop survives: later work still runs, and a task can still start and stop.
    std::atomic<bool> ran{false};
    boost::asio::post(worker_->io_context(), [&] { ran = true; });
    ASSERT_TRUE(wait_for([&] { return ran.load(); }));
    log_in();
    ASSERT_TRUE(worker_->spawn_task());
    EXPECT_TRUE(worker_->break_task());
}

TEST_F(Worker_task, logout_is_reported_even_when_nobody_was_logged_in)
{
    int logouts = 0;
    QObject::connect(worker_.get(), &Audio_worker_thr::logouted, &receiver_, [&] { ++logouts; },
                     Qt::QueuedConnection);
    worker_->post_logout();
    ASSERT_TRUE(wait_for([&] { return logouts == 1; }));
    log_in();
    worker_->post_logout();
    ASSERT_TRUE(wait_for([&] { return logouts == 2; }));
    // Logging out clears the token, and the logouted signal is sent whether or not a token was
    // set.
    EXPECT_TRUE(worker_->account().user_token().empty());
}

TEST_F(Worker_task, destroying_the_worker_with_a_running_task_ends_cleanly)
{
    log_in();
    ASSERT_TRUE(worker_->spawn_task());
    // Destroying the worker while a task is suspended must not send task_stopped. Processing
    // events afterwards shows that nothing was queued to receiver_.
    worker_.reset();
    // The suspended coroutine is unwound without reporting into a half-destroyed worker.
    QCoreApplication::processEvents();
    EXPECT_TRUE(stopped_.isEmpty());
}

}  // namespace
