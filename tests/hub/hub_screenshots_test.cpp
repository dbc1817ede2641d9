// Pictures of every hub page under a real X server, for a person to look at: written to
// $LANYIN_SCREENSHOT_DIR (or a folder in the temporary directory, named in the output).
#include "gui/hub/history_export_dialog.h"
#include "hub_fixture.h"
#include "platform/fake/web_view_fake.h"
#include "gui/web/web_login.h"
#include "wait_for.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

// An unset or empty LANYIN_SCREENSHOT_DIR falls back to a fixed folder under the temp path; mkpath
// also succeeds when the folder already exists.
QString screenshot_dir()
{
    QString dir = qEnvironmentVariable("LANYIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + "/lanyin-hub-screenshots";
    QDir().mkpath(dir);
    return dir;
}

// Shots come from the screen and need a real X server, so each test skips when DISPLAY is empty.
class Hub_screenshots : public Hub_test {
protected:
    // The screen as X has it, not the widgets' own rendering: what a user would see.
    static void save(QWidget* window, const QString& name)
    {
        // grabWindow by window id reads what the X server shows, covered parts included.
        const QPixmap shot = window->screen()->grabWindow(window->winId());
        ASSERT_FALSE(shot.isNull()) << name.toStdString();
        // The grab is in device pixels, hence the scaling by devicePixelRatioF.
        EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatioF());
        const QString file = screenshot_dir() + "/" + name + ".png";
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        std::cout << "screenshot: " << file.toStdString() << "\n";
    }

    // A null nav shoots the current page without clicking, for content changed on the same page;
    // the 150 ms wait lets the page paint before the grab.
    void shoot(QPushButton* nav, int expected_page, const QString& name)
    {
        if (nav)
            QTest::mouseClick(nav, Qt::LeftButton);
        ASSERT_EQ(page(), expected_page) << name.toStdString();
        QTest::qWait(150);
        save(hub_, name);
    }
};

TEST_F(Hub_screenshots, every_page)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a real X server (DISPLAY)";
    start();
    show_hub();
    shoot(nullptr, Aggregate_form::page_login, "0_login");
    // Filled in so the login page shows an error state.
    h_->edit_phone->setText("13800138000");
    h_->msg_->setText("验证码有误或已过期");
    shoot(nullptr, Aggregate_form::page_login, "0_login_error");
    h_->msg_->clear();

    // A logged-in user, as after a login whose quota arrived.
    app_->account().login_succ("岚音测试", 0, true);
    // Sets the quota text that the user page shows.
    app_->hub().show_quota("59分钟");
    shoot(nullptr, Aggregate_form::page_user_info, "1_user_info");
    shoot(h_->btn_setting_, Aggregate_form::page_setting, "2_setting");
    h_->radio_ja2zh_->setChecked(true);
    shoot(nullptr, Aggregate_form::page_setting, "2_setting_ja2zh");
    shoot(h_->btn_instruction_, Aggregate_form::page_instruction, "3_instruction");
    shoot(h_->btn_screenshot_page_, Aggregate_form::page_screen_capture, "4_screen_capture");
    shoot(h_->btn_page_text_trans_, Aggregate_form::page_text_trans, "5_text_trans");

    const char* sentences[][2] = {
        {"Good morning everyone, and welcome to the conference.", "大家早上好，欢迎参加本次会议。"},
        {"Today we will talk about simultaneous interpretation.", "今天我们将讨论同声传译。"},
        {"The first speaker is from the research team.", "第一位发言人来自研究团队。"},
        {"Please hold your questions until the end.", "请在最后提问。"},
    };
    // Four rounds of four pairs give the 16 entries waited for below.
    for (int round = 0; round < 4; ++round)
        for (const auto& s : sentences)
            emit app_->worker().show_sub_in_history(s[0], s[1]);
    // wait_for spins the loop until the history has taken all 16 emits.
    ASSERT_TRUE(wait_for([&] { return hub_->sub_history().total() == 16; }));
    shoot(h_->btn_page_tongchuan_, Aggregate_form::page_tongchuan, "6_tongchuan");
    // Typed key by key, as a user would.
    QTest::keyClicks(h_->edit_sub_history_find_, "SPEAKER");
    shoot(nullptr, Aggregate_form::page_tongchuan, "6_tongchuan_find");
    // A string found in no entry, for the empty-result view.
    h_->edit_sub_history_find_->setText("没有这句话");
    shoot(nullptr, Aggregate_form::page_tongchuan, "6_tongchuan_find_nothing");
    h_->edit_sub_history_find_->clear();

    h_->btn_sub_export_->click();
    // The dialog is found as a child of the hub.
    auto* dialog = hub_->findChild<History_export_dialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(150);
    save(dialog, "9_export_dialog");
    // Rejected so the dialog does not stay open after the test.
    dialog->reject();
}

TEST_F(Hub_screenshots, dialogs_of_the_login_and_the_update)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a real X server (DISPLAY)";
    start();
    // The dialog's frame; the browser and its pages are shot by the web login's own tests.
    app_->account().use_web_views(std::make_shared<platform::Fake_web_view_factory>());
    show_hub();
    h_->btn_weixin_->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->account().web_login()));
    QTest::qWait(150);
    save(app_->account().web_login(), "7_web_login");
    app_->account().web_login()->close();

    // Guards against a second save: the qWait inside the handler lets the timer fire again.
    bool shot = false;
    QTimer poll;
    // Every 50 ms the timer looks for the modal box, shoots it once and accepts it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || shot || !box->isVisible())
            return;
        shot = true;
        QTest::qWait(150);
        save(box, "8_update_notice");
        box->accept();
    });
    poll.start(50);
    w_->show_updating("1.10.00", "https://dl.lanyin.example/setup.exe", false);
    // Checked right after the call, so the test relies on show_updating running the box's loop
    // until the timer accepts it.
    EXPECT_TRUE(shot);
}

}  // namespace
