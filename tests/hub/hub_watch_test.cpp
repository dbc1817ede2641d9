// The interpretation watch: a running task that nobody can see is stopped after a while; seeing
// the strip or the hub's interpretation page cancels the stop.
#include "hub_fixture.h"
#include "wait_for.h"


namespace {

const QString watch_text = "软件检测到您没有用同传, 为了节省您的费用, 已为您关闭同传";
constexpr int watch_ms = 300;

// The interpretation service accepts connections and never answers, so a started task runs until
// something stops it.
class Hub_watch_test : public Hub_test {
protected:
    void SetUp() override
    {
        Hub_test::SetUp();
        use_silent_interpreter();
        start();
        hub_->set_tc_watch_interval(watch_ms);
        app_->worker().account().set_user_token("user-token");
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
        show_hub();
        w_->ui->toggle_btn->click();
        ASSERT_TRUE(app_->worker().is_task_running());
    }
};

TEST_F(Hub_watch_test, a_task_nobody_sees_is_stopped_with_a_message)
{
    h_->btn_page_text_trans_->click();
    w_->hide();
    EXPECT_FALSE(hub_->is_tc_watch_running());  // hiding alone is not a look at the pages
    h_->btn_setting_->click();
    EXPECT_TRUE(hub_->is_tc_watch_running());
    ASSERT_TRUE(wait_for([&] { return !w_->is_task_running(); }, 5000));
    EXPECT_FALSE(app_->worker().is_task_running());
    EXPECT_EQ(strip_line(), watch_text);
}

TEST_F(Hub_watch_test, opening_the_interpretation_page_cancels_the_stop)
{
    w_->hide();
    h_->btn_page_text_trans_->click();
    ASSERT_TRUE(hub_->is_tc_watch_running());
    h_->btn_page_tongchuan_->click();
    EXPECT_FALSE(hub_->is_tc_watch_running());
    QTest::qWait(2 * watch_ms);
    EXPECT_TRUE(app_->worker().is_task_running());
    EXPECT_TRUE(w_->is_task_running());
}

TEST_F(Hub_watch_test, showing_the_strip_cancels_the_stop)
{
    w_->hide();
    h_->btn_instruction_->click();
    ASSERT_TRUE(hub_->is_tc_watch_running());
    h_->toggle_subtitle_frame_->setChecked(true);
    EXPECT_TRUE(w_->isVisible());
    EXPECT_FALSE(hub_->is_tc_watch_running());
    QTest::qWait(2 * watch_ms);
    EXPECT_TRUE(app_->worker().is_task_running());
}

TEST_F(Hub_watch_test, a_visible_strip_or_page_starts_no_watch_but_closing_them_does)
{
    // The strip is on screen: switching pages watches nothing.
    h_->btn_setting_->click();
    EXPECT_FALSE(hub_->is_tc_watch_running());
    // The hub shows the interpretation page, the strip is closed (hidden): nothing either.
    h_->btn_page_tongchuan_->click();
    w_->close();
    EXPECT_FALSE(w_->isVisible());
    EXPECT_FALSE(hub_->is_tc_watch_running());
    // Closing the hub too: the launcher comes up, and nobody sees the subtitles any more.
    hub_->close();
    EXPECT_TRUE(hub_->is_floating_window_visible());
    EXPECT_FALSE(w_->isVisible());
    EXPECT_TRUE(hub_->is_tc_watch_running());
    // Bringing the strip back cancels the stop.
    h_->toggle_subtitle_frame_->setChecked(true);
    EXPECT_TRUE(w_->isVisible());
    EXPECT_FALSE(hub_->is_tc_watch_running());
    // Only a watch that runs out while nothing is seen stops the task.
    hub_->detect_tc_status(2);
    EXPECT_TRUE(hub_->is_tc_watch_running());
    QTest::qWait(2 * watch_ms);
    EXPECT_TRUE(app_->worker().is_task_running());
}

TEST_F(Hub_watch_test, without_a_running_task_there_is_nothing_to_watch)
{
    w_->ui->toggle_btn->click();
    ASSERT_TRUE(wait_for([&] { return !app_->worker().is_task_running(); }));
    w_->hide();
    h_->btn_setting_->click();
    EXPECT_FALSE(hub_->is_tc_watch_running());
}

}  // namespace
