// Actions handed to the running program through the single-instance socket: each one arrives
// once and the start that sent it learns it was taken; a plain start still raises the windows;
// a peer that sends anything else is dropped without an action.
#include "app/single_instance.h"
#include "wait_for.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace {

class Single_instance_actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        running_ = std::make_unique<Single_instance>(dir_.filePath("run"), dir_.filePath("data"));
        ASSERT_EQ(running_->claim(), Single_instance::Role::first);
    }

    // A second start with `action`, on a thread of its own: its claim waits for the answer that
    // this thread's event loop gives.
    Single_instance::Role second_start(Cli_action action)
    {
        auto role = std::async(std::launch::async, [this, action] {
            Single_instance second(dir_.filePath("run"), dir_.filePath("data"));
            return second.claim(action);
        });
        EXPECT_TRUE(wait_for([&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
        return role.get();
    }

    QTemporaryDir dir_;
    std::unique_ptr<Single_instance> running_;
};

TEST_F(Single_instance_actions, each_action_reaches_the_running_program_once)
{
    QSignalSpy actions(running_.get(), &Single_instance::action_requested);
    for (Cli_action action : {Cli_action::screenshot, Cli_action::translate_selection, Cli_action::show_hub,
                              Cli_action::toggle_subtitles, Cli_action::start}) {
        actions.clear();
        EXPECT_EQ(second_start(action), Single_instance::Role::raised_other);
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0][0].value<Cli_action>(), action);
    }
}

TEST_F(Single_instance_actions, a_peer_with_another_request_is_dropped_without_an_action)
{
    QSignalSpy actions(running_.get(), &Single_instance::action_requested);
    for (const QByteArray& request : {QByteArray("format-disk\n"), QByteArray("screenshot extra\n"),
                                     QByteArray(200, 'x')}) {
        QLocalSocket peer;
        peer.connectToServer(running_->socket_path());
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(request);
        ASSERT_TRUE(wait_for([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 3000))
            << request.left(20).toStdString();
        EXPECT_EQ(peer.readAll(), QByteArray());
    }
    EXPECT_EQ(actions.size(), 0);
    // The program still serves the next start.
    EXPECT_EQ(second_start(Cli_action::show_hub), Single_instance::Role::raised_other);
    EXPECT_EQ(actions.size(), 1);
}

}  // namespace
