// The strip's keyboard, its menu's 退出 and the readability of its selectors' lists.
#include "strip_fixture.h"
#include "wait_for.h"

#include "gui/style/program_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Relative luminance, enough to tell dark from light.
double lightness(const QColor& c)
{
    // The weights add up to 1, so white gives 1.0 and black 0.0. They are applied to the
    // gamma-encoded 0..1 channels as they are. The tests count below 0.3 as dark and above 0.8 as
    // light.
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// Shows the strip and waits until the window system makes it the active window, because setFocus,
// hasFocus and the focus-driven key handling below only work on an active window.
class Strip_keyboard_test : public Strip_test {
protected:
    void SetUp() override
    {
        Strip_test::SetUp();
        show_window();
        w_->activateWindow();
        // An ASSERT in SetUp ends the test at once if the window never becomes active, instead of
        // letting each focus check fail on its own.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_));
    }
};

TEST_F(Strip_keyboard_test, return_presses_start_from_any_control_of_the_menu_and_escape_keeps_the_strip)
{
    auto* start = child<QPushButton>(w_, "toggle_btn");
    QSignalSpy pressed(start, &QPushButton::clicked);
    // Return must reach the start button once from each of these controls, the two selectors
    // included. Clearing the spy after each one makes each count belong to that control alone.
    for (const char* name : {"lang_combo_", "sound_src_", "toggle_btn"}) {
        child<QWidget>(w_, name)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1) << name;
        pressed.clear();
    }
    // Down on a focused selector picks its next entry.
    auto* lang = child<QComboBox>(w_, "lang_combo_");
    lang->setCurrentIndex(0);
    lang->setFocus();
    QTest::keyClick(lang, Qt::Key_Down);
    EXPECT_EQ(lang->currentIndex(), 1);
    // Picking entry 1 in the selector also reaches the stored settings as language id 1.
    EXPECT_EQ(app_->settings().lang_id(), 1);
    // Escape is sent to the window itself; the strip must stay shown.
    QTest::keyClick(w_, Qt::Key_Escape);
    EXPECT_TRUE(w_->isVisible());
}

TEST_F(Strip_keyboard_test, a_focused_control_is_marked)
{
    for (const char* name : {"lang_combo_", "toggle_btn"}) {
        auto* control = child<QWidget>(w_, name);
        control->setFocus();
        ASSERT_TRUE(wait_for([&] { return control->hasFocus(); }));
        // The focused look is kept as an image and compared with the image taken after focus moves
        // to the minimise button; identical pictures would mean no focus mark is drawn.
        const QImage focused = control->grab().toImage();
        child<QWidget>(w_, "minimize_btn")->setFocus();
        ASSERT_TRUE(wait_for([&] { return !control->hasFocus(); }));
        EXPECT_NE(control->grab().toImage(), focused) << name;
    }
}

TEST_F(Strip_keyboard_test, quit_in_the_strip_menu_asks_the_program_to_end)
{
    QSignalSpy quit(app_.get(), &Application::quit_requested);
    // Opening the context menu runs the menu's own event loop inside the emit below. The menu is
    // therefore driven from a zero-delay timer that fires inside that loop: it finds the quit
    // action by its text, triggers it and closes the menu so that the emit returns.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == "退出")
                a->trigger();
        menu->close();
    });
    // Emitting the signal directly opens the strip's menu without a real right click. When it
    // returns, the timer above has already run.
    emit w_->customContextMenuRequested(QPoint(20, 20));
    EXPECT_EQ(quit.count(), 1);
}

// With the dark background the selector's own text is white; its list reads dark on light, and
// the chosen entry light on green.
TEST_F(Strip_keyboard_test, the_selector_lists_read_on_both_backgrounds)
{
    // The program's style sheet is applied for this test only and cleared at its end, so later
    // tests draw with the default style.
    qApp->setStyleSheet(program_style_sheet());
    for (const char* background : {"radio_dark_background_", "radio_light_background_"}) {
        // The background radios live in the hub, and checking one restyles the strip's selectors.
        child<QRadioButton>(hub(), background)->setChecked(true);
        for (const char* name : {"lang_combo_", "sound_src_"}) {
            auto* combo = child<QComboBox>(w_, name);
            combo->showPopup();
            QAbstractItemView* list = combo->view();
            ASSERT_TRUE(wait_for([&] { return list->isVisible(); }));
            const QPalette p = list->palette();
            // The palette shows the colours the list is given; the grab below shows what it
            // actually draws.
            EXPECT_LT(lightness(p.color(QPalette::Text)), 0.3) << background << " " << name;
            // As drawn: a light list with dark text on it.
            const QImage drawn = list->viewport()->grab().toImage();
            // Counts dark pixels over the whole list viewport; more than 20 of them means entry
            // text is drawn in a dark colour.
            int dark = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    dark += lightness(drawn.pixelColor(x, y)) < 0.3;
            EXPECT_GT(dark, 20) << background << " " << name;
            // The pixel two in from the bottom-left corner is taken as bare list background, away
            // from the entry text.
            EXPECT_GT(lightness(drawn.pixelColor(2, drawn.height() - 2)), 0.8) << background << " " << name;
            EXPECT_GT(lightness(p.color(QPalette::Base)), 0.8) << background << " " << name;
            EXPECT_GT(lightness(p.color(QPalette::HighlightedText)), 0.8) << background << " " << name;
            combo->hidePopup();
        }
    }
    // The hub's green selectors too: their lists are not green on blue.
    auto* direction = child<QComboBox>(hub(), "combo_transtype_");
    direction->showPopup();
    ASSERT_TRUE(wait_for([&] { return direction->view()->isVisible(); }));
    const QPalette p = direction->view()->palette();
    EXPECT_LT(lightness(p.color(QPalette::Text)), 0.3);
    EXPECT_GT(lightness(p.color(QPalette::Base)), 0.8);
    // The highlight must be exactly this green, not merely light or dark.
    EXPECT_EQ(p.color(QPalette::Highlight), QColor(0, 185, 119));
    direction->hidePopup();
    // An empty sheet removes the program style again.
    qApp->setStyleSheet(QString());
}

}  // namespace
