// Starting and stopping interpretation from the strip, with a scripted sound server.
#include "strip_fixture.h"
#include "wait_for.h"

#include "core/config/global_conf.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>

namespace {

// The strip shows this text right after a stop, and again when the worker's own report of the end
// arrives.
const QString stopped_text = "语音任务已停止, 岚音同传为您服务";

// The interpretation service for these tests accepts connections and never answers, so a
// started task keeps connecting (the set-up's deadline out of reach) until it is stopped.
class Strip_task_test : public Strip_test {
protected:
    void SetUp() override
    {
        // The globals are pointed at the silent server before the base set-up runs, so anything it
        // builds already sees that address.
        ASSERT_TRUE(silent_service_.listen(QHostAddress::LocalHost));
        global::interpreter_host = "127.0.0.1";
        global::interpreter_port = std::to_string(silent_service_.serverPort());
        // A one-hour connect timeout keeps the attempt pending for the whole test.
        global::interpreter_connect_timeout = 3600.0f;
        Strip_test::SetUp();
        show_window();
    }
    // Restores the globals that SetUp changed, so other tests see the defaults.
    void TearDown() override { global::reset_global_conf(); }

    // A token alone is enough for a start to pass the login check; without one the strip shows the
    // log-in prompt.
    void log_in() { app_->worker().account().set_user_token("user-token"); }
    void click_start() { QTest::mouseClick(child<QPushButton>(w_, "toggle_btn"), Qt::LeftButton); }

    // The state every selector and button shows for a running (true) or idle task.
    void expect_controls(bool running)
    {
        auto* btn = child<QPushButton>(w_, "toggle_btn");
        auto* hub_btn = child<QPushButton>(hub(), "btn_toggle_tc_");
        EXPECT_EQ(w_->is_task_running(), running);
        EXPECT_EQ(btn->toolTip(), running ? "停止" : "开始语音翻译");
        EXPECT_EQ(hub_btn->toolTip(), running ? "停止" : "开始语音翻译");
        EXPECT_EQ(hub_btn->text(), running ? "停止同传" : "开始同传");
        // Icons cannot be compared directly, so both are rendered at 24 pixels and compared as
        // images.
        const QImage icon = QIcon(running ? ":/icon/version3/stop.png" : ":/icon/version3/start.png").pixmap(24).toImage();
        EXPECT_EQ(btn->icon().pixmap(24).toImage(), icon);
        EXPECT_EQ(hub_btn->icon().pixmap(24).toImage(), icon);
        // The selectors in both the strip and the hub must be disabled while a task runs and
        // enabled when idle.
        for (QObject* parent : {static_cast<QObject*>(w_), static_cast<QObject*>(hub())})
            for (const char* name : {"lang_combo_", "sound_src_"})
                EXPECT_EQ(child<QComboBox>(parent, name)->isEnabled(), !running) << name;
    }

    QTcpServer silent_service_;
};

TEST_F(Strip_task_test, start_without_login_asks_to_log_in)
{
    click_start();
    EXPECT_EQ(source_line(), "请先登录");
    EXPECT_FALSE(app_->worker().is_task_running());
    expect_controls(false);
}

TEST_F(Strip_task_test, start_and_stop_with_the_strip_button)
{
    log_in();
    click_start();
    EXPECT_EQ(source_line(), "已开始录音");
    EXPECT_TRUE(app_->worker().is_task_running());
    // Starting from the strip hides its menu, and with it the language selector.
    EXPECT_FALSE(w_->is_menu_visible());
    EXPECT_FALSE(child<QWidget>(w_, "lang_combo_")->isVisible());
    expect_controls(true);

    click_start();
    EXPECT_EQ(source_line(), stopped_text);
    EXPECT_FALSE(app_->worker().is_task_running());
    EXPECT_TRUE(w_->is_menu_visible());
    expect_controls(false);

    // The worker's own report of the end arrives afterwards and says the same.
    QTest::qWait(100);
    EXPECT_EQ(source_line(), stopped_text);
    expect_controls(false);
}

TEST_F(Strip_task_test, the_hub_button_starts_and_stops_as_well)
{
    log_in();
    auto* hub_btn = child<QPushButton>(hub(), "btn_toggle_tc_");
    hub_btn->click();
    EXPECT_TRUE(app_->worker().is_task_running());
    expect_controls(true);
    hub_btn->click();
    EXPECT_FALSE(app_->worker().is_task_running());
    expect_controls(false);
}

TEST_F(Strip_task_test, the_task_gets_the_mode_source_and_show_type_of_the_selectors)
{
    // Each case sets selector indexes and hub radios, then names the mode and flags the worker
    // must receive. For example, lang 1 with the non-continuous radio gives "en2zh-q", and with
    // the continuous one "en2zh-c".
    struct Case {
        int lang;
        const char* continuous_radio;  // checked in the hub before starting
        int sound_src;
        const char* show_type_radio;
        std::string mode;
        bool system_audio, skip_trans;
    };
    // Sound source 1 gives system audio, which the fake audio records as a render request. Only
    // the text-only show type sets skip_trans; the translation-only case does not.
    const Case cases[] = {
        {0, "en_zh_continuous_", 0, "radio_show_text_trans_", "zh2en", false, false},
        {1, "en_zh_noncontinuous_", 1, "radio_show_text_", "en2zh-q", true, true},
        {1, "en_zh_continuous_", 0, "radio_show_text_trans_", "en2zh-c", false, false},
        {2, "jp_zh_continuous_", 1, "radio_show_trans_", "zh2ja", true, false},
        {3, "jp_zh_noncontinuous_", 0, "radio_show_text_trans_", "ja2zh-q", false, false},
        {3, "jp_zh_continuous_", 0, "radio_show_text_trans_", "ja2zh-c", false, false},
    };
    log_in();
    for (const auto& c : cases) {
        child<QComboBox>(w_, "lang_combo_")->setCurrentIndex(c.lang);
        child<QComboBox>(w_, "sound_src_")->setCurrentIndex(c.sound_src);
        child<QRadioButton>(hub(), c.continuous_radio)->setChecked(true);
        child<QRadioButton>(hub(), c.show_type_radio)->setChecked(true);
        click_start();
        // An ASSERT ends the loop, so a case that fails to start does not run into the next one.
        ASSERT_TRUE(w_->is_task_running()) << c.mode;
        EXPECT_EQ(app_->worker().trans_type, c.mode);
        EXPECT_EQ(app_->worker().use_system_audio, c.system_audio) << c.mode;
        EXPECT_EQ(audio_->last_request_was_render(), c.system_audio) << c.mode;
        EXPECT_EQ(app_->worker().skip_trans, c.skip_trans) << c.mode;
        click_start();
        ASSERT_FALSE(w_->is_task_running()) << c.mode;
        // The worker finishes stopping after the window does, so the next case waits for it before
        // starting again.
        ASSERT_TRUE(wait_for([&] { return !app_->worker().is_task_running(); }));
    }
}

TEST_F(Strip_task_test, a_task_ended_by_the_worker_shows_its_reason)
{
    log_in();
    click_start();
    ASSERT_TRUE(w_->is_task_running());
    // The break reaches the window asynchronously, hence the wait for the running state to clear.
    app_->worker().post_break_task("软件检测到您没有用同传, 为了节省您的费用, 已为您关闭同传");
    ASSERT_TRUE(wait_for([&] { return !w_->is_task_running(); }));
    EXPECT_EQ(source_line(), "软件检测到您没有用同传, 为了节省您的费用, 已为您关闭同传");
    EXPECT_TRUE(w_->is_menu_visible());
    expect_controls(false);
}

TEST_F(Strip_task_test, a_task_still_running_in_the_worker_is_taken_over)
{
    log_in();
    // The worker runs a task the window did not start; the click then takes it over and reports
    // that it is still running, instead of starting a second one.
    ASSERT_TRUE(app_->worker().spawn_task());
    click_start();
    EXPECT_EQ(source_line(), "语音翻译任务尚未停止");
    expect_controls(true);
    EXPECT_TRUE(w_->is_menu_visible());  // the menu only hides when this window starts the task
    // The second click stops the task that was taken over, just as it stops one the strip started
    // itself.
    click_start();
    EXPECT_FALSE(app_->worker().is_task_running());
    EXPECT_EQ(source_line(), stopped_text);
}

TEST_F(Strip_task_test, a_failed_start_changes_nothing)
{
    log_in();
    // The fake audio is scripted to fail opening the device, so the start fails with an
    // audio-device message.
    audio_->script.device_hr = 0x88890004;
    click_start();
    EXPECT_EQ(source_line(), "打开音频设备出错, 请检查你的音频设备");
    // After the failed start every control is left in its idle state.
    expect_controls(false);
}

}  // namespace
