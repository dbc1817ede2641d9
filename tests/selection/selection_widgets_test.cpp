// The selection button, the popup, the floating launcher and its menu as windows on a real
// X server: their sizes, looks and signals.
#include "gui/selection/context_menu_on_floating_window.h"
#include "gui/selection/floating_window.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translate_window.h"
#include "wait_for.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <typename T>
T* child(QWidget* w, const char* name)
{
    // Finds a descendant by object name; a missing one is recorded as a failure naming it, yet
    // null still comes back, so a caller that must stop checks the pointer itself, as the button
    // test does.
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The icon the button shows is the resource's picture.
bool shows_icon(QAbstractButton* b, const char* path)
{
    // Both sides are rendered at the button's icon size and compared as images; a resource that
    // fails to load gives a null image and false, so it can never match an empty icon.
    const QImage want = QIcon(path).pixmap(b->iconSize()).toImage();
    return !want.isNull() && b->icon().pixmap(b->iconSize()).toImage() == want;
}

bool has_flags(QWidget* w, Qt::WindowFlags flags)
{
    // True when every flag asked for is set; extra flags do not matter.
    return (w->windowFlags() & flags) == flags;
}

TEST(Selection_translate_button, is_a_small_frameless_tool_window_that_reports_its_click)
{
    Selection_translate_button button;
    // A tool window kept on top, like the launcher and unlike the popup.
    EXPECT_TRUE(has_flags(&button, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(button.testAttribute(Qt::WA_TranslucentBackground));
    auto* inner = child<QPushButton>(&button, "btn_trans_sel_");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->minimumSize(), QSize(30, 30));
    EXPECT_EQ(inner->iconSize(), QSize(30, 30));
    EXPECT_EQ(inner->styleSheet(), "border: none;");
    EXPECT_TRUE(inner->text().isEmpty());
    EXPECT_TRUE(shows_icon(inner, ":/icon2/划词logo3x.png"));

    QSignalSpy clicked(&button, &Selection_translate_button::translate_clicked);
    button.move(200, 200);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Once shown the window is 94 by 36, larger than the 30 by 30 button inside it; the placement
    // tests use the same size for the button.
    EXPECT_EQ(button.size(), QSize(94, 36));
    // A click on the inner button must come out as the window's own translate_clicked.
    QTest::mouseClick(inner, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
}

class Popup : public ::testing::Test {
protected:
    // Declared before the child pointers, since members are built in order and the lookups need
    // the built popup.
    Selection_translate_window popup;
    QLabel* origin = child<QLabel>(&popup, "label_origin_text_");
    QLabel* translation = child<QLabel>(&popup, "translation_");
    QPushButton* read = child<QPushButton>(&popup, "btn_read_");
    QPushButton* more = child<QPushButton>(&popup, "btn_show_text_trans_page_");
    QCheckBox* toggle = child<QCheckBox>(&popup, "toggle_sel_trans_");
};

TEST_F(Popup, has_the_fixed_width_the_heights_and_the_looks_of_its_parts)
{
    EXPECT_TRUE(has_flags(&popup, Qt::Tool | Qt::FramelessWindowHint));
    EXPECT_FALSE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(popup.minimumSize(), QSize(350, 130));
    // The width is fixed at 350 while the height may range from 130 to 300.
    EXPECT_EQ(popup.maximumSize(), QSize(350, 300));
    EXPECT_EQ(popup.styleSheet(), "QDialog{\nbackground-color:white;\n\n};");
    EXPECT_EQ(origin->styleSheet(), "font-size: 12pt; color:#01BA78;");
    EXPECT_EQ(origin->textFormat(), Qt::RichText);
    EXPECT_EQ(read->styleSheet(), "border-style:none;");
    EXPECT_EQ(more->styleSheet(), "border-style:none;");
    EXPECT_TRUE(shows_icon(read, ":/icon2/pron.png"));
    EXPECT_TRUE(toggle->styleSheet().contains("image: url(://icon2/开.png);"));
    EXPECT_TRUE(toggle->styleSheet().contains("image: url(://icon2/关.png);"));
    EXPECT_TRUE(toggle->styleSheet().contains("width: 30px;\n     height: 17px;"));
    EXPECT_EQ(child<QFrame>(&popup, "line")->styleSheet(),
              "border-top:1px solid #EEEEEE;\nborder-bottom:0px none #EEEEEE;\nbackground-color: #EEEEEE;\nheight:0px;");
    EXPECT_EQ(translation->styleSheet(), "font-size: 9pt;\ncolor: #333333;\nline-height: 20px;");
    EXPECT_TRUE(translation->wordWrap());
    // The read button starts hidden.
    EXPECT_TRUE(read->isHidden());
    for (const char* icon : {"://icon2/开.png", "://icon2/关.png"})
        EXPECT_FALSE(QImage(icon).isNull()) << icon;
}

TEST_F(Popup, shows_the_selection_the_waiting_note_the_result_and_a_failure)
{
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // A dictionary result shows the read button first, so the next step can prove that
    // show_translating hides it again.
    popup.show_result("<b>old</b>", true);
    EXPECT_TRUE(read->isVisible());

    popup.show_translating("a < b & \"c\"");
    // The selection is wrapped in a span that repeats the label's own font size and colour.
    EXPECT_TRUE(origin->text().contains("<span style=\"font-size: 12pt; color:#01BA78; \" >"));
    // The selection is shown as the text it is, not read as markup.
    EXPECT_TRUE(origin->text().contains("a &lt; b &amp; &quot;c&quot;"));
    // While waiting, the translation label holds a fixed note.
    EXPECT_EQ(translation->text(), "正在翻译, 请稍等.");
    EXPECT_TRUE(read->isHidden());

    // The second argument alone decides the read button: false hides it, true shows it.
    popup.show_result("<p>译文</p>", false);
    EXPECT_EQ(translation->text(), "<p>译文</p>");
    EXPECT_TRUE(read->isHidden());
    popup.show_result("<p>词典</p>", true);
    EXPECT_TRUE(read->isVisible());

    popup.show_failure("网络不通");
    // A failure is shown after a fixed prefix and hides the read button.
    EXPECT_EQ(translation->text(), "翻译出错: 网络不通");
    EXPECT_TRUE(read->isHidden());
}

TEST_F(Popup, reports_its_buttons_its_switch_its_links_and_every_hiding)
{
    QSignalSpy read_clicked(&popup, &Selection_translate_window::read_clicked);
    QSignalSpy page(&popup, &Selection_translate_window::show_text_trans_page_clicked);
    QSignalSpy switched(&popup, &Selection_translate_window::switch_state_changed);
    QSignalSpy links(&popup, &Selection_translate_window::link_activated);
    QSignalSpy stop(&popup, &Selection_translate_window::stop_dict_reading);

    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.show_result("<a href=\"show_more\">更多</a>", true);
    QTest::mouseClick(read, Qt::LeftButton);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(read_clicked.size(), 1);
    EXPECT_EQ(page.size(), 1);

    // Setting the switch from code also emits switch_state_changed, so two changes are counted:
    // Checked from this call and Unchecked from the click.
    popup.set_switch_checked(true);
    EXPECT_TRUE(popup.is_switch_checked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(popup.is_switch_checked());
    ASSERT_EQ(switched.size(), 2);
    EXPECT_EQ(switched.at(0).at(0).toInt(), Qt::Checked);
    EXPECT_EQ(switched.at(1).at(0).toInt(), Qt::Unchecked);

    // The label's own signal is emitted directly; the popup must pass the link on unchanged.
    emit translation->linkActivated("show_more");
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), "show_more");

    // An active read button is disabled and shows the active icon; turning it off restores both.
    popup.set_read_button_active(true);
    EXPECT_FALSE(read->isEnabled());
    EXPECT_TRUE(shows_icon(read, ":/icon2/pron-active.png"));
    popup.set_read_button_active(false);
    EXPECT_TRUE(read->isEnabled());
    EXPECT_TRUE(shows_icon(read, ":/icon2/pron.png"));

    EXPECT_TRUE(stop.isEmpty());
    // Every hiding stops the reading: hide() gives the first stop, Escape the second.
    popup.hide();
    EXPECT_EQ(stop.size(), 1);
    popup.show();
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(stop.size(), 2);
}

TEST_F(Popup, opens_shifted_to_stay_inside_the_available_area)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    popup.show_translating("near the edge");
    // Aimed 20 pixels left of the right edge and 10 above the bottom, the 350 wide popup crosses
    // both, so it is shifted until its frame ends one pixel inside; on an area 1920 wide its right
    // edge lands at 1918.
    popup.move_inside(QPoint(area.right() - 20, area.bottom() - 10), area);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_EQ(popup.frameGeometry().right(), area.right() - 1);
    EXPECT_EQ(popup.frameGeometry().bottom(), area.bottom() - 1);
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        launcher.set_screen_rect(screen);
        // Placed at the right edge and 200 pixels above the bottom, leaving room above it for the
        // menu, which opens above the launcher.
        launcher.move(screen.right() - launcher.width(), screen.bottom() - launcher.height() - 200);
        launcher.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    }

    // Declared before menu and pop, which are taken from it as the fixture is built; screen is
    // only filled in SetUp.
    Floating_window launcher;
    Context_menu_on_floating_window* menu = launcher.context_menu();
    QPushButton* pop = child<QPushButton>(&launcher, "btn_pop_menu_");
    QRect screen;
};

TEST_F(Launcher, is_a_translucent_frameless_tool_window_of_its_size_with_three_buttons)
{
    EXPECT_TRUE(has_flags(&launcher, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(launcher.testAttribute(Qt::WA_TranslucentBackground));
    // The launcher counts as a window whose closing can quit the application.
    EXPECT_TRUE(launcher.testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(launcher.minimumWidth(), 225);
    // The width may be 225 to 228 pixels and the height is 66, matching the launcher rectangles in
    // the placement tests.
    EXPECT_EQ(launcher.maximumWidth(), 228);
    EXPECT_EQ(launcher.height(), 66);
    EXPECT_TRUE(child<QFrame>(&launcher, "frame_")->styleSheet().startsWith(
        "* { background-color: rgba(255,255,255,60%); border-top-left-radius: 33px;"));
    auto* xy = child<QPushButton>(&launcher, "btn_xy_");
    EXPECT_EQ(xy->styleSheet(), "background-color: rgba(0,0,0,0%)");
    EXPECT_TRUE(shows_icon(xy, ":/icon2/浮窗logo3x.png"));
    EXPECT_TRUE(shows_icon(child<QPushButton>(&launcher, "btn_screen_capture_"), ":/icon2/截图翻译@2x.png"));
    EXPECT_TRUE(shows_icon(pop, ":/icon2/菜单展开2x.png"));
}

TEST_F(Launcher, reports_the_logo_and_the_screenshot_buttons)
{
    QSignalSpy xy(&launcher, &Floating_window::btn_xy_clicked);
    QSignalSpy capture(&launcher, &Floating_window::btn_screen_capture_clicked);
    QTest::mouseClick(child<QPushButton>(&launcher, "btn_xy_"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&launcher, "btn_screen_capture_"), Qt::LeftButton);
    EXPECT_EQ(xy.size(), 1);
    EXPECT_EQ(capture.size(), 1);
}

TEST_F(Launcher, is_dragged_by_its_frame_and_ignores_escape)
{
    const QPoint before = launcher.frameGeometry().topLeft();
    auto* frame = child<QFrame>(&launcher, "frame_");
    // Between the buttons the frame passes the mouse on to the launcher.
    const QPoint grip = frame->rect().bottomLeft() + QPoint(30, -3);
    // The press lands on the frame, 30 pixels right of its bottom-left corner and 3 up.
    QTest::mousePress(frame, Qt::LeftButton, {}, grip);
    // The move is built by hand so it carries the held left button and a global position 300 left
    // and 100 up; the launcher must follow by exactly that offset.
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(-300, -100), frame->mapToGlobal(grip) + QPoint(-300, -100),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(frame, &move);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, grip + QPoint(-300, -100));
    EXPECT_EQ(launcher.pos(), before + QPoint(-300, -100));

    // Escape leaves the launcher open, unlike the popup.
    QTest::keyClick(&launcher, Qt::Key_Escape);
    EXPECT_TRUE(launcher.isVisible());
}

TEST_F(Launcher, opens_its_menu_above_its_right_end_and_tells_when_it_closes)
{
    QSignalSpy closed(menu, &Context_menu_on_floating_window::closed);
    QTest::mouseClick(pop, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_TRUE(has_flags(menu, Qt::Popup | Qt::FramelessWindowHint));
    EXPECT_TRUE(menu->testAttribute(Qt::WA_TranslucentBackground));
    // Four entries: selection translation, the strip, closing the launcher, 退出.
    EXPECT_EQ(menu->size(), QSize(132, 170));
    EXPECT_EQ(menu->minimumSize(), menu->maximumSize());
    const QRect l = launcher.frameGeometry();
    // Same rule as context_menu_position with the real height of 170: the menu's right edge is 25
    // in from the launcher's right end and its bottom 12 above it; a launcher at x 1694 and 225
    // wide puts the menu's left at 1762.
    EXPECT_EQ(menu->pos(), QPoint(l.x() + l.width() - 25 - 132, l.y() - 12 - 170));
    // While the menu is open, the pop button shows the collapse icon; closing brings back the
    // expand icon and one closed signal.
    EXPECT_TRUE(shows_icon(pop, "://icon2/菜单收起2x.png"));

    menu->close();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(shows_icon(pop, "://icon2/菜单展开2x.png"));
}

TEST_F(Launcher, menu_entries_report_and_the_close_entry_closes_the_menu_first)
{
    QSignalSpy toggle(menu, &Context_menu_on_floating_window::toggle_sel_trans_clicked);
    QSignalSpy subtitle(menu, &Context_menu_on_floating_window::show_subtitle_clicked);
    QSignalSpy close_launcher(menu, &Context_menu_on_floating_window::close_floating_win_clicked);
    bool menu_closed_first = false;
    // Connected after the spy, this looks at the menu when the close entry's signal arrives; the
    // menu must already be hidden by then.
    QObject::connect(menu, &Context_menu_on_floating_window::close_floating_win_clicked,
                     [&] { menu_closed_first = !menu->isVisible(); });

    launcher.show_context_menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    struct Entry {
        const char* name;
        const char* text;
        const char* icon;
    };
    // Each entry text begins with a space, checked exactly as the menu sets it.
    for (const Entry e : {Entry{"btn_toggle_sel_trans_", " 划词翻译", ":/icon2/划词翻译开关3x.png"},
                          Entry{"btn_show_subtitle_", " 同传字幕", ":/icon2/同传字幕3x.png"},
                          Entry{"btn_close_floating_win_", " 关闭浮窗", ":/icon2/关闭浮窗3x.png"}}) {
        auto* b = child<QPushButton>(menu, e.name);
        EXPECT_EQ(b->text(), e.text);
        EXPECT_EQ(b->styleSheet(), "border:none;\nbackground-color:rgba(255,255,255,0%);");
        EXPECT_TRUE(shows_icon(b, e.icon)) << e.name;
    }
    for (const char* line : {"line", "line_2"})
        EXPECT_EQ(child<QFrame>(menu, line)->styleSheet(), "border-top: 1px solid #999999;");
    EXPECT_EQ(child<QFrame>(menu, "frame")->styleSheet(), "background-color: rgba(255,255,255,60%); border-radius: 10px;");

    // The toggle entry's icon follows set_selection_translation_icon, switching to the on icon for
    // true and back for false.
    menu->set_selection_translation_icon(true);
    EXPECT_TRUE(shows_icon(child<QPushButton>(menu, "btn_toggle_sel_trans_"), "://icon2/划词开启3x.png"));
    menu->set_selection_translation_icon(false);
    EXPECT_TRUE(shows_icon(child<QPushButton>(menu, "btn_toggle_sel_trans_"), "://icon2/划词翻译开关3x.png"));

    QTest::mouseClick(child<QPushButton>(menu, "btn_toggle_sel_trans_"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(menu, "btn_show_subtitle_"), Qt::LeftButton);
    EXPECT_EQ(toggle.size(), 1);
    EXPECT_EQ(subtitle.size(), 1);
    QTest::mouseClick(child<QPushButton>(menu, "btn_close_floating_win_"), Qt::LeftButton);
    EXPECT_EQ(close_launcher.size(), 1);
    EXPECT_TRUE(menu_closed_first);
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
