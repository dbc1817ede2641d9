// Screen capture from the hub under a virtual X server: the windows get out of the way, the
// overlay grabs the screen, and a confirmed region comes back translated in the hub with its
// bilingual text; cancelling brings back what was shown.
#include "hub_fixture.h"
#include "local_service.h"
#include "page_driver.h"
#include "gui/screenshot/capture_flow.h"
#include "gui/screenshot/screen_shot.h"
#include "gui/screenshot/screenshot_page.h"
#include "screenshot_test_support.h"
#include "wait_for.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTextEdit>

namespace {

// Returns the first visible ScreenShot among the top-level widgets, or null while none is up.
ScreenShot* visible_overlay()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* shot = qobject_cast<ScreenShot*>(w); shot && shot->isVisible())
            return shot;
    return nullptr;
}

class Hub_capture_test : public Hub_test {
protected:
    void SetUp() override
    {
        Hub_test::SetUp();
        // Skips on any platform other than xcb.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "grabbing the screen needs an X server";
        service_ = std::make_unique<Local_service>();
        start();
        page_ = hub_->findChild<Screenshot_page*>();
        ASSERT_NE(page_, nullptr);
        // Something on the screen to read: a line of English in a window of its own.
        text_window_.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        text_window_.setStyleSheet(QStringLiteral("background: white; color: black; font-size: 40px;"));
        text_window_.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
        text_window_.setText(QStringLiteral("Hello subtitle world"));
        text_window_.setGeometry(1200, 700, 600, 120);
        text_window_.show();
        // The window must be painted before any grab, or the picture would miss the text.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&text_window_));
    }

    // Polls until an overlay is visible and exposed; EXPECT rather than ASSERT because the
    // function returns a value, so callers assert on the null pointer themselves.
    ScreenShot* wait_for_overlay()
    {
        ScreenShot* shot = nullptr;
        EXPECT_TRUE(wait_for([&] { return (shot = visible_overlay()) != nullptr; }));
        if (shot)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shot));
        return shot;
    }

    std::unique_ptr<Local_service> service_;
    Screenshot_page* page_ = nullptr;
    QLabel text_window_;
};

TEST_F(Hub_capture_test, confirming_a_region_brings_the_hub_back_with_the_translated_picture)
{
    w_->show();
    show_hub();
    hub_->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hub_));

    click(*page_, "btn_screen_capture_");
    // Both windows go first; the grab waits for them.
    EXPECT_FALSE(hub_->isVisible());
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(visible_overlay(), nullptr);
    ScreenShot* shot = wait_for_overlay();
    ASSERT_NE(shot, nullptr);

    // The drag from 1190,690 across 620x140 covers 1190..1810 by 690..830, a 10-pixel margin
    // around the text window.
    const QPoint origin = shot->mapFromGlobal(QPoint(1190, 690));
    drag(shot, origin, origin + QPoint(620, 140));
    QPushButton* confirm = button_with_tip(shot, QStringLiteral("翻译"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();

    EXPECT_FALSE(shot->isVisible());
    EXPECT_TRUE(hub_->isVisible());
    EXPECT_TRUE(hub_->isMaximized());
    EXPECT_TRUE(w_->isVisible());
    // Right after the confirm click the hub is back on the capture page and already translating.
    EXPECT_EQ(page(), Aggregate_form::page_screen_capture);
    EXPECT_EQ(page_->image_state(), Screenshot_page::translating);
    ASSERT_TRUE(wait_for([&] { return !page_->is_image_translation_in_flight(); }, 25000));

    ASSERT_EQ(page_->image_state(), Screenshot_page::result_shown)
        << hub_->findChild<QLabel*>(QStringLiteral("label_shot_image_"))->text().toStdString();
    EXPECT_EQ(page_->source_text(), QStringLiteral("Hello subtitle world\n\n"));
    EXPECT_EQ(page_->translation_text(), QStringLiteral("你好，字幕世界\n\n"));
    EXPECT_EQ(hub_->findChild<QTextEdit*>(QStringLiteral("img_text_editor_"))->toPlainText(),
              QStringLiteral("Hello subtitle world\n\n\n\n你好，字幕世界\n\n"));
    const QImage returned = QImage::fromData(page_->result_image_bytes());
    // The returned picture is the selected 620x140 region.
    EXPECT_EQ(returned.size(), QSize(620, 140));
}

TEST_F(Hub_capture_test, escape_brings_back_the_windows_that_were_shown)
{
    w_->show();
    show_hub();
    click(*page_, "btn_screen_capture_");
    ScreenShot* shot = wait_for_overlay();
    ASSERT_NE(shot, nullptr);
    QTest::keyClick(shot, Qt::Key_Escape);
    EXPECT_FALSE(shot->isVisible());
    EXPECT_TRUE(hub_->isVisible());
    EXPECT_TRUE(w_->isVisible());
    EXPECT_TRUE(hub_->findChild<QPushButton*>(QStringLiteral("btn_screen_capture_"))->isEnabled());
    // Cancelling sends no image request and leaves the capture button usable.
    EXPECT_TRUE(requests_of(service_->records(), "image_trans").empty());
}

TEST_F(Hub_capture_test, from_the_launcher_with_both_windows_hidden_the_grab_is_at_once)
{
    w_->hide();
    hub_->hide();
    // With no window to wait for, the overlay is shown within this call, so no event loop turn is
    // needed before looking for it.
    hub_->start_screen_capture();
    // No window had to go away: the overlay is up before any event is handled.
    ScreenShot* shot = visible_overlay();
    ASSERT_NE(shot, nullptr);
    drag(shot, {100, 100}, {400, 300});
    button_with_tip(shot, QStringLiteral("翻译"))->click();
    EXPECT_TRUE(hub_->isVisible());
    // Only the hub comes back; the hidden strip stays hidden.
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(page(), Aggregate_form::page_screen_capture);
    // Waits for the translation to finish, so the test does not end with a request in flight.
    ASSERT_TRUE(wait_for([&] { return !page_->is_image_translation_in_flight(); }, 25000));
}

TEST_F(Hub_capture_test, a_strip_minimised_during_the_wait_cancels_the_capture)
{
    w_->hide();
    show_hub();
    hub_->start_screen_capture();
    EXPECT_FALSE(hub_->isVisible());
    ASSERT_TRUE(app_->capture_flow().is_pending());
    // What a minimised strip reports: hidden, yet still counted as visible.
    w_->show();
    app_->capture_flow().on_subtitle_window_hidden();
    EXPECT_FALSE(app_->capture_flow().is_pending());
    EXPECT_TRUE(hub_->isVisible());
    // The 600 ms wait gives any deferred grab time to appear; none may.
    QTest::qWait(600);
    EXPECT_EQ(visible_overlay(), nullptr);
    EXPECT_TRUE(hub_->findChild<QPushButton*>(QStringLiteral("btn_screen_capture_"))->isEnabled());
}

TEST_F(Hub_capture_test, a_launcher_capture_while_a_picture_is_translated_is_refused_with_the_page_shown)
{
    // The service takes its time with the first picture.
    service_.reset();
    // The replacement service holds the first image_trans reply for 3000 ms, so the translation is
    // still in flight when the second capture starts.
    service_ = std::make_unique<Local_service>(
        nlohmann::json{{"script", {{"image_trans", nlohmann::json::array({{{"delay_ms", 3000}}})}}}});
    w_->hide();
    hub_->hide();
    hub_->start_screen_capture();
    ScreenShot* shot = visible_overlay();
    ASSERT_NE(shot, nullptr);
    const QPoint origin = shot->mapFromGlobal(QPoint(1190, 690));
    drag(shot, origin, origin + QPoint(620, 140));
    button_with_tip(shot, QStringLiteral("翻译"))->click();
    ASSERT_TRUE(page_->is_image_translation_in_flight());

    // The user puts the hub away and presses the launcher's screenshot button.
    hub_->hide();
    // A second capture while a picture is translated is refused: nothing is pending, no overlay
    // appears, and the hub shows the capture page, still translating.
    hub_->start_screen_capture();
    EXPECT_FALSE(app_->capture_flow().is_pending());
    EXPECT_EQ(visible_overlay(), nullptr);
    EXPECT_TRUE(hub_->isVisible());
    EXPECT_EQ(page(), Aggregate_form::page_screen_capture);
    EXPECT_EQ(page_->image_state(), Screenshot_page::translating);

    ASSERT_TRUE(wait_for([&] { return !page_->is_image_translation_in_flight(); }, 25000));
    EXPECT_EQ(page_->image_state(), Screenshot_page::result_shown);
    // Only the first picture ever reached the service.
    EXPECT_EQ(requests_of(service_->records(), "image_trans").size(), 1u);
}

}  // namespace
