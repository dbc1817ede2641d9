// Selection translation as a Wayland session has it, under the tests' X server: the services of a
// Wayland session (no global mouse), so another program's new selection alone brings up the
// translate button, beside the launcher or in the screen's corner; the popup goes when the focus
// leaves it; lanyin --translate-selection opens the popup for the text selected now.
#include "core/selection/select_hook.h"
#include "gui/selection/floating_window.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translate_window.h"
#include "gui/selection/selection_translation.h"
#include "hub_fixture.h"
#include "wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <list>

namespace {

template <typename T>
T* top_level()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}

class Hub_wayland_selection : public Hub_test {
protected:
    void SetUp() override
    {
        Hub_test::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (the program reaches the selection through XWayland)";
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            GTEST_SKIP() << "needs xclip";
        app_ = std::make_unique<Application>(test_desktop(audio_, secrets_, Desktop_session::wayland), dir_.path());
        w_ = &app_->strip();
        hub_ = &app_->hub();
        h_ = Hub_test_access::ui(hub_);
        hook_ = app_->select_hook();
        ASSERT_TRUE(hook_);
        EXPECT_FALSE(hook_->follows_the_mouse());
        launcher_ = top_level<Floating_window>();
        button_ = app_->selection().button();
        popup_ = app_->selection().popup();
        ASSERT_TRUE(launcher_ && button_ && popup_);
        h_->toggle_sel_trans_->click();
        ASSERT_TRUE(hook_->is_installed());
    }

    void TearDown() override
    {
        for (QProcess& p : holders_) {
            p.kill();
            p.waitForFinished(2000);
        }
    }

    // Another program selects `text` (xclip holds the PRIMARY selection).
    void select_elsewhere(const QString& text)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::selectionChanged);
        holders_.emplace_back();
        holders_.back().start("xclip", {"-selection", "primary", "-quiet"});
        ASSERT_TRUE(holders_.back().waitForStarted());
        holders_.back().write(text.toUtf8());
        holders_.back().closeWriteChannel();
        ASSERT_TRUE(wait_for([&] { return !changed.isEmpty(); }));
    }

    Select_hook* hook_ = nullptr;
    Floating_window* launcher_ = nullptr;
    Selection_translate_button* button_ = nullptr;
    Selection_translate_window* popup_ = nullptr;
    std::list<QProcess> holders_;
};

TEST_F(Hub_wayland_selection, a_new_selection_brings_the_button_to_the_corner_or_beside_the_launcher)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    select_elsewhere("Hello Wayland");
    ASSERT_TRUE(wait_for([&] { return button_->isVisible(); }));
    // No launcher up: the bottom-right corner, clear of the edges.
    EXPECT_TRUE(area.contains(button_->frameGeometry()));
    EXPECT_GT(button_->x(), area.center().x());
    EXPECT_GT(button_->y(), area.center().y());

    hub_->show_floating_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(launcher_));
    button_->hide();
    select_elsewhere("Hello again");
    ASSERT_TRUE(wait_for([&] { return button_->isVisible(); }));
    // Left of the launcher, level with it.
    const QRect launcher = launcher_->frameGeometry();
    EXPECT_LT(button_->frameGeometry().right(), launcher.left());
    EXPECT_GE(button_->frameGeometry().center().y(), launcher.top());
    EXPECT_LE(button_->frameGeometry().center().y(), launcher.bottom());
}

TEST_F(Hub_wayland_selection, the_popup_goes_when_the_focus_leaves_it)
{
    select_elsewhere("focus test");
    ASSERT_TRUE(wait_for([&] { return button_->isVisible(); }));
    QTest::mouseClick(button_->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return popup_->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup_));
    // Without a window manager (the tests' X server) the focus is given once the popup is on the
    // screen; a desktop gives it when the popup asks at its showing.
    // Asked again until it arrives: the X server may still be mapping the popup at the first ask.
    // Without a window manager the X server does not always hand the focus over at all; then
    // there is no focus to lose, and the check below cannot be made here.
    if (!wait_for([&] {
            if (QGuiApplication::focusWindow() != popup_->windowHandle())
                popup_->activateWindow();
            return QGuiApplication::focusWindow() == popup_->windowHandle();
        }))
        GTEST_SKIP() << "the X server did not give the popup the focus (no window manager)";
    EXPECT_TRUE(popup_->isVisible());
    EXPECT_TRUE(popup_->findChild<QLabel*>("label_origin_text_")->text().contains("focus test"));
    // Another window takes the focus, as a click elsewhere would give it.
    QWidget elsewhere;
    elsewhere.setGeometry(20, 20, 200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(wait_for([&] { return !popup_->isVisible(); }));
}

TEST_F(Hub_wayland_selection, translate_selection_opens_the_popup_for_the_text_selected_now)
{
    select_elsewhere("The weather is nice today.");
    app_->perform(Cli_action::translate_selection);
    ASSERT_TRUE(wait_for([&] { return popup_->isVisible(); }));
    EXPECT_FALSE(button_->isVisible());
    EXPECT_TRUE(popup_->findChild<QLabel*>("label_origin_text_")->text().contains("The weather is nice today."));
    EXPECT_EQ(popup_->findChild<QLabel*>("translation_")->text(), "正在翻译, 请稍等.");
}

TEST_F(Hub_wayland_selection, the_actions_show_the_hub_and_toggle_the_strip)
{
    app_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    app_->perform(Cli_action::toggle_subtitles);
    EXPECT_FALSE(w_->isVisible());
    EXPECT_FALSE(h_->toggle_subtitle_frame_->isChecked());
    app_->perform(Cli_action::toggle_subtitles);
    EXPECT_TRUE(w_->isVisible());
    EXPECT_TRUE(h_->toggle_subtitle_frame_->isChecked());
    app_->perform(Cli_action::show_hub);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hub_));
}

}  // namespace
