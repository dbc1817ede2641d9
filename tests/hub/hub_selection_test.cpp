// Selection translation and the floating launcher as the hub drives them: the launcher's
// placement, button and menu; the three switches that stay in step and install the hook; the
// remembered choice; and a selection on the X server followed through the button and the popup.
#include "core/placement/launcher_placement.h"
#include "gui/hub/text_trans_page.h"
#include "hub_fixture.h"
#include "local_service.h"
#include "user_token.h"
#include "gui/selection/context_menu_on_floating_window.h"
#include "gui/selection/floating_window.h"
#include "core/selection/select_hook.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translate_window.h"
#include "gui/selection/selection_translation.h"
#include "wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The one window of that kind the current hub made.
template <typename T>
T* top_level()
{
    // Returns the first top-level widget of type T, or nullptr when none exists.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w))
            return t;
    }
    return nullptr;
}

// An icon that fails to load renders as a null image and returns false, so a mistyped path cannot
// pass.
bool shows_icon(QAbstractButton* b, const char* path)
{
    const QImage want = QIcon(path).pixmap(b->iconSize()).toImage();
    return !want.isNull() && b->icon().pixmap(b->iconSize()).toImage() == want;
}

class Hub_selection_test : public Hub_test {
protected:
    // The popup's and the menu's switches are found by object name. An ASSERT here returns only
    // from this helper, so a failing test goes on with null members.
    void start_hub()
    {
        start();
        launcher_ = top_level<Floating_window>();
        popup_ = app_->selection().popup();
        button_ = app_->selection().button();
        ASSERT_TRUE(launcher_ && popup_ && button_);
        menu_ = launcher_->context_menu();
        popup_switch_ = popup_->findChild<QCheckBox*>("toggle_sel_trans_");
        menu_switch_ = menu_->findChild<QPushButton*>("btn_toggle_sel_trans_");
        ASSERT_TRUE(popup_switch_ && menu_switch_);
        hook_ = app_->select_hook();
        ASSERT_TRUE(hook_);
    }

    // Whether the hub's box, the popup's switch, the menu's icon and the hook all say `on`.
    void expect_all(bool on)
    {
        EXPECT_EQ(h_->toggle_sel_trans_->isChecked(), on);
        EXPECT_EQ(popup_switch_->isChecked(), on);
        EXPECT_EQ(hook_->is_installed(), on);
        // The menu's switch is checked by its icon: one image when on, another when off.
        EXPECT_TRUE(shows_icon(menu_switch_, on ? "://icon2/划词开启3x.png" : "://icon2/划词翻译开关3x.png"));
    }

    // All of these stay null until start_hub() fills them.
    Floating_window* launcher_ = nullptr;
    Context_menu_on_floating_window* menu_ = nullptr;
    Selection_translate_window* popup_ = nullptr;
    Selection_translate_button* button_ = nullptr;
    QCheckBox* popup_switch_ = nullptr;
    QPushButton* menu_switch_ = nullptr;
    Select_hook* hook_ = nullptr;
};

TEST_F(Hub_selection_test, the_launcher_waits_hidden_at_the_right_edge_and_the_hub_button_shows_and_closes_it)
{
    start_hub();
    EXPECT_FALSE(launcher_->isVisible());
    EXPECT_EQ(launcher_->parent(), nullptr);
    EXPECT_EQ(launcher_->screen_rect(), w_->get_screen_rect());
    // The launcher starts hidden, already at the spot floating_window_position gives for the
    // strip's screen rect.
    EXPECT_EQ(launcher_->pos(), floating_window_position(w_->get_screen_rect(), launcher_->size()));
    QPushButton* toggle = h_->btn_show_floating_win_;
    EXPECT_FALSE(toggle->isHidden());
    EXPECT_EQ(toggle->text(), " 显示浮窗");

    show_hub();
    toggle->click();
    EXPECT_TRUE(launcher_->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), " 关闭浮窗");
    // Each state has its own caption and icon, and both are checked.
    EXPECT_TRUE(shows_icon(toggle, ":/icon2/关闭浮窗2x.png"));
    toggle->click();
    EXPECT_FALSE(launcher_->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), " 显示浮窗");
    EXPECT_TRUE(shows_icon(toggle, ":/icon2/显示浮窗@2x.png"));
}

TEST_F(Hub_selection_test, a_strip_made_taller_by_the_font_pushes_the_launcher_above_it)
{
    start_hub();
    w_->show();
    hub_->show_floating_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(launcher_));
    ASSERT_FALSE(launcher_->frameGeometry().intersects(w_->frameGeometry()));
    const int strip_top = w_->frameGeometry().top();
    // The largest font makes the strip taller, which moves its top up.
    h_->font_size_slider_->setValue(h_->font_size_slider_->maximum());
    // The strip's geometry changes after the event loop runs, so the test waits instead of
    // checking at once.
    ASSERT_TRUE(wait_for([&] { return w_->frameGeometry().top() < strip_top; }));
    EXPECT_FALSE(launcher_->frameGeometry().intersects(w_->frameGeometry()));
    // With frameGeometry's inclusive bottom, bottom ≤ top means the launcher ends at or above the
    // strip's first row.
    EXPECT_LE(launcher_->frameGeometry().bottom(), w_->frameGeometry().top());
}

TEST_F(Hub_selection_test, the_launcher_brings_up_the_hub_and_its_menu_the_strip_or_closes_the_launcher)
{
    start_hub();
    hub_->show_floating_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(launcher_));
    ASSERT_FALSE(hub_->isVisible());
    // The launcher's main button is found by object name and must show the hub.
    launcher_->findChild<QPushButton*>("btn_xy_")->click();
    EXPECT_TRUE(hub_->isVisible());

    // The strip hidden: the menu's subtitle entry brings it back and the menu closes.
    w_->hide();
    launcher_->show_context_menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu_));
    menu_->findChild<QPushButton*>("btn_show_subtitle_")->click();
    EXPECT_TRUE(w_->isVisible());
    EXPECT_TRUE(h_->toggle_subtitle_frame_->isChecked());
    EXPECT_FALSE(menu_->isVisible());

    // The close entry closes the menu and the launcher, and the hub's button says so.
    launcher_->show_context_menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu_));
    menu_->findChild<QPushButton*>("btn_close_floating_win_")->click();
    EXPECT_FALSE(menu_->isVisible());
    EXPECT_FALSE(launcher_->isVisible());
    EXPECT_FALSE(h_->btn_show_floating_win_->isChecked());
    EXPECT_EQ(h_->btn_show_floating_win_->text(), " 显示浮窗");

    // 退出 closes the menu and asks the program to end.
    QSignalSpy quit(app_.get(), &Application::quit_requested);
    // The close entry above hid the launcher, so it is shown again before opening the menu.
    hub_->show_floating_window();
    launcher_->show_context_menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu_));
    menu_->findChild<QPushButton*>("btn_quit_")->click();
    EXPECT_FALSE(menu_->isVisible());
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(Hub_selection_test, the_three_switches_move_together_and_install_the_hook)
{
    start_hub();
    expect_all(false);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool on_after;
    };
    // Each step flips the state, and every control turns it on once and off once, so a control
    // that works only one way is caught.
    const Step steps[] = {
        {"the hub's box", [&] { h_->toggle_sel_trans_->click(); }, true},
        {"the popup's switch", [&] { popup_switch_->click(); }, false},
        {"the launcher's menu", [&] { menu_switch_->click(); }, true},
        {"the launcher's menu again", [&] { menu_switch_->click(); }, false},
        {"the popup's switch again", [&] { popup_switch_->click(); }, true},
        {"the hub's box again", [&] { h_->toggle_sel_trans_->click(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        expect_all(s.on_after);
    }
}

TEST_F(Hub_selection_test, the_choice_is_remembered_as_whether_the_hook_is_installed)
{
    // Written before start_hub, so the hub reads an installed hook from the file.
    write_settings_file("[text_trans]\ninstall_select_hook=true\n");
    start_hub();
    expect_all(true);
    app_->write_settings();
    // stored reads what write_settings put in the settings file.
    EXPECT_EQ(stored("text_trans/install_select_hook").toBool(), true);
    h_->toggle_sel_trans_->click();
    app_->write_settings();
    EXPECT_EQ(stored("text_trans/install_select_hook").toBool(), false);
    // A hub that goes away takes the hook down with it.
    h_->toggle_sel_trans_->click();
    ASSERT_TRUE(hook_->is_installed());
    app_.reset();
    EXPECT_FALSE(hook_->is_installed());
}

TEST_F(Hub_selection_test, where_the_desktop_cannot_offer_it_the_switch_goes_back_off_and_the_page_says_why)
{
    start_hub();
    // Set only around the click and removed before the checks, so later steps and tests see the
    // normal environment.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    h_->toggle_sel_trans_->click();
    qunsetenv("WAYLAND_DISPLAY");
    expect_all(false);
    EXPECT_EQ(h_->label_display_trans_->text(), Select_hook::unavailable_text);
    app_->write_settings();
    // A refused attempt is stored as off, not as the user's click.
    EXPECT_EQ(stored("text_trans/install_select_hook").toBool(), false);
}

// A selection made on the X server, as a user makes it: a drag with the left button while a
// program takes the selection over.
class Hub_selection_flow : public Hub_selection_test {
protected:
    void SetUp() override
    {
        // A GTEST_SKIP in SetUp skips the body, but TearDown still runs, where an empty holders_
        // does nothing.
        Hub_selection_test::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server (run through scripts/with-test-env.sh)";
        for (const char* tool : {"xdotool", "xclip"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        start_hub();
        // Every flow test starts with the hook installed through the hub's box.
        h_->toggle_sel_trans_->click();
        ASSERT_TRUE(hook_->is_installed());
        // The spies are made after the hook exists, so their counts cover only this test.
        selected_ = std::make_unique<QSignalSpy>(hook_, &Select_hook::selected_text_available);
        mouse_up_ = std::make_unique<QSignalSpy>(hook_, &Select_hook::mouse_up);
    }

    void TearDown() override
    {
        // Each xclip owns the primary selection until it is killed; waitForFinished gives each one
        // up to 2 s.
        for (QProcess& p : holders_) {
            p.kill();
            p.waitForFinished(2000);
        }
    }

    // Splitting on spaces means no single argument may contain a space.
    static void xdotool(const QString& args) { QProcess::execute("xdotool", args.split(' ')); }

    // Drags from `from` to `to`, with `text` selected by another program during the drag, and
    // waits until the hub has the selection.
    void select(const QString& text, QPoint from, QPoint to)
    {
        const int before = selected_->size();
        xdotool(QString("mousemove %1 %2 mousedown 1 mousemove %3 %4")
                    .arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()));
        wait_for([] { return false; }, 300);  // the press reaches the hook first
        // The spy is made before xclip starts, so its takeover of the selection is caught.
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::selectionChanged);
        holders_.emplace_back();
        // With -quiet, xclip stays in the foreground and holds the primary selection with the text
        // read from stdin.
        holders_.back().start("xclip", {"-selection", "primary", "-quiet"});
        ASSERT_TRUE(holders_.back().waitForStarted());
        holders_.back().write(text.toUtf8());
        // Closing stdin tells xclip the text is complete.
        holders_.back().closeWriteChannel();
        ASSERT_TRUE(wait_for([&] { return !changed.isEmpty(); }));
        // The release comes only after the selection changed, so the hook sees a release with text
        // present.
        xdotool("mouseup 1");
        ASSERT_TRUE(wait_for([&] { return selected_->size() > before; }));
        ASSERT_TRUE(wait_for([&] { return button_->isVisible(); }));
    }

    void click_at(QPoint p) { xdotool(QString("mousemove %1 %2 click 1").arg(p.x()).arg(p.y())); }

    QLabel* label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name); }

    std::unique_ptr<QSignalSpy> selected_;
    std::unique_ptr<QSignalSpy> mouse_up_;
    // A list keeps each QProcess in place: QProcess cannot be moved, so a vector could not grow.
    std::list<QProcess> holders_;
};

TEST_F(Hub_selection_flow, the_button_appears_beside_the_release_and_hides_after_five_seconds_unclicked)
{
    const QPoint release(640, 420);
    select("hello world", {420, 400}, release);
    EXPECT_EQ(selected_->last().at(0).toString(), "hello world");
    // The release at (640, 420) puts the button at (645, 430).
    EXPECT_EQ(button_->pos(), release + QPoint(5, 10));
    // The button's own 5 s timer runs from the moment it was shown, and it is what hides it.
    auto* timer = app_->selection().findChild<QTimer*>("selection_button_timer");
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 5000);
    QSignalSpy fired(timer, &QTimer::timeout);
    // The 15 s bound leaves room beyond the 5 s timer on a slow X server.
    ASSERT_TRUE(wait_for([&] { return !button_->isVisible(); }, 15000));
    EXPECT_EQ(fired.size(), 1);
}

TEST_F(Hub_selection_flow, a_click_on_the_button_opens_the_popup_and_a_click_elsewhere_closes_it)
{
    select("selected words", {300, 300}, {500, 310});
    // Stored before the click, because the popup must open where the button was and the button
    // hides.
    const QPoint button_at = button_->pos();
    click_at(button_->frameGeometry().center());
    ASSERT_TRUE(wait_for([&] { return popup_->isVisible(); }));
    EXPECT_FALSE(button_->isVisible());
    EXPECT_EQ(popup_->pos(), button_at);
    EXPECT_TRUE(label(popup_, "label_origin_text_")->text().contains("selected words"));
    EXPECT_EQ(label(popup_, "translation_")->text(), "正在翻译, 请稍等.");
    EXPECT_FALSE(popup_->findChild<QPushButton*>("btn_read_")->isVisible());

    // A click inside keeps it; a click elsewhere closes it.
    const int ups = mouse_up_->size();
    click_at(popup_->frameGeometry().topLeft() + QPoint(40, 60));
    ASSERT_TRUE(wait_for([&] { return mouse_up_->size() > ups; }));
    EXPECT_TRUE(popup_->isVisible());
    click_at({100, 900});
    ASSERT_TRUE(wait_for([&] { return !popup_->isVisible(); }));
}

TEST_F(Hub_selection_flow, near_the_right_edge_the_popup_is_shifted_to_stay_visible)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The release lands 8 pixels from the right edge and 40 above the bottom, so the button and
    // popup would spill over.
    select("at the edge", {area.right() - 300, 600}, {area.right() - 8, area.bottom() - 40});
    // Only the button's left end is on the screen.
    click_at({area.right() - 1, button_->y() + button_->height() / 2});
    ASSERT_TRUE(wait_for([&] { return popup_->isVisible(); }));
    // Both edges end one pixel inside the area's right() and bottom().
    EXPECT_EQ(popup_->frameGeometry().right(), area.right() - 1);
    EXPECT_EQ(popup_->frameGeometry().bottom(), area.bottom() - 1);
}

TEST_F(Hub_selection_flow, turning_the_popups_switch_off_unchecks_the_hub_and_stops_noticing_selections)
{
    select("switch me off", {300, 300}, {500, 310});
    click_at(button_->frameGeometry().center());
    ASSERT_TRUE(wait_for([&] { return popup_->isVisible(); }));
    // The switch is clicked with QTest, not xdotool, so the event goes straight to the widget.
    QTest::mouseClick(popup_switch_, Qt::LeftButton);
    expect_all(false);
    // No more buttons for selections.
    const int before = selected_->size();
    // A whole drag and release in one xdotool call, with no xclip taking the selection.
    xdotool("mousemove 300 300 mousedown 1 mousemove 500 310 mouseup 1");
    // Waits 0.5 s so that any late signal would be counted.
    wait_for([] { return false; }, 500);
    EXPECT_EQ(selected_->size(), before);
}

// The same, with the translation coming from the local service for a logged-in user.
class Hub_selection_translation : public Hub_selection_flow {
protected:
    void SetUp() override
    {
        // Created before the base SetUp, so the service is up before the application starts.
        service_ = std::make_unique<Local_service>(scenario());
        Hub_selection_flow::SetUp();
        // When the base SetUp skipped, the application may be incomplete, so no token is set.
        if (IsSkipped())
            return;
        app_->worker().account().set_user_token(make_user_token({{"user_id", "u-selection"}}));
    }
    // Subclasses return their own script; the empty object gives the service's default replies.
    virtual nlohmann::json scenario() { return nlohmann::json::object(); }

    // Selects `text`, clicks the button and waits for the popup's result.
    void translate_selection(const QString& text)
    {
        select(text, {300, 300}, {520, 330});
        click_at(button_->frameGeometry().center());
        ASSERT_TRUE(wait_for([&] { return popup_->isVisible(); }));
        // The placeholder text is replaced by either a result or an error, within 30 s.
        ASSERT_TRUE(wait_for([&] { return translation()->text() != "正在翻译, 请稍等."; }, 30000));
    }
    QLabel* translation() { return label(popup_, "translation_"); }
    QPushButton* read_button() { return popup_->findChild<QPushButton*>("btn_read_"); }

    // Pictures for a person to look at: $LANYIN_SCREENSHOT_DIR, or a temporary folder.
    void save_screen(const QString& name)
    {
        QString dir = qEnvironmentVariable("LANYIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath() + "/lanyin-selection-screenshots";
        QDir().mkpath(dir);
        QTest::qWait(100);
        // grabWindow(0) takes the whole screen, popup and all.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(shot.save(dir + "/" + name + ".png"));
    }

    std::unique_ptr<Local_service> service_;
};

TEST_F(Hub_selection_translation, a_word_shows_the_small_dictionary_view_and_the_hub_page_the_full_one)
{
    // Typed first, to show that a selection clears the hub's input field.
    h_->input_text_to_trans_->setText("typed before");
    translate_selection("beautiful");
    save_screen("selection_word");
    EXPECT_TRUE(translation()->text().contains("beautiful"));
    EXPECT_TRUE(read_button()->isVisible());
    // The hub's page holds the full result and forgot what was typed there.
    EXPECT_EQ(h_->label_dict_entry_->text(), "beautiful");
    // The hub's label holds the full dictionary entry, with its synonyms section.
    EXPECT_TRUE(h_->label_display_trans_->text().contains("同义词"));
    EXPECT_TRUE(h_->input_text_to_trans_->text().isEmpty());
    EXPECT_TRUE(h_->combo_transtype_->isEnabled());
    // The popup stays inside the screen with its result.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(popup_->frameGeometry()));
}

TEST_F(Hub_selection_translation, a_sentence_shows_its_translation_without_the_read_button)
{
    translate_selection("The weather is nice today.");
    save_screen("selection_sentence");
    EXPECT_TRUE(translation()->text().contains("今天天气很好。"));
    EXPECT_FALSE(read_button()->isVisible());
    EXPECT_TRUE(h_->label_display_trans_->text().contains("今天天气很好。"));
}

TEST_F(Hub_selection_translation, show_more_opens_the_hubs_text_page)
{
    translate_selection("The weather is nice today.");
    // The hub starts hidden, so showing it must come from show_more.
    ASSERT_FALSE(hub_->isVisible());
    // Emits the label's link signal with the show_more target, as a click on that link would.
    emit translation()->linkActivated("show_more");
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_TRUE(hub_->isVisible());
    EXPECT_EQ(page(), Aggregate_form::page_text_trans);
    // The popup's own button does the same, and the page shows the selection and its result.
    translate_selection("The weather is nice today.");
    popup_->findChild<QPushButton*>("btn_show_text_trans_page_")->click();
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(page(), Aggregate_form::page_text_trans);
    EXPECT_EQ(h_->input_text_to_trans_->text(), "The weather is nice today.");
    ASSERT_TRUE(wait_for([&] { return h_->label_display_trans_->text().contains("今天天气很好。"); }, 30000));
}

TEST_F(Hub_selection_translation, the_read_button_reads_the_selection_while_the_popup_is_up)
{
    translate_selection("beautiful");
    QSignalSpy active(hub_->text_trans_page(), &Text_trans_page::selection_reading_active);
    read_button()->click();
    // Active (and not pressable) while it plays, idle again at the end.
    ASSERT_TRUE(wait_for([&] { return !active.isEmpty() && active.last().at(0).toBool(); }, 30000));
    ASSERT_TRUE(wait_for([&] { return read_button()->isEnabled(); }, 30000));

    // Audio that arrives after the popup went away is not played.
    active.clear();
    // Counts the local service's records whose event is "request", one per read request it
    // received.
    const auto spoken = [&] {
        int n = 0;
        for (const auto& r : service_->records())
            n += r.value("event", "") == "request";
        return n;
    };
    const int before = spoken();
    read_button()->click();
    // Hidden right after the click, so the audio comes back only after the popup is gone.
    popup_->hide();
    ASSERT_TRUE(wait_for([&] { return spoken() > before; }, 30000));
    // One more second for late audio; every active signal after the clear must then be false.
    wait_for([] { return false; }, 1000);
    for (const auto& a : active)
        EXPECT_FALSE(a.at(0).toBool());
}

class Hub_selection_translation_failure : public Hub_selection_translation {
protected:
    nlohmann::json scenario() override
    {
        // The translator's reply carries a scripted rc, which the popup must show as an error.
        return {{"script", {{"translator", {{{"reply", {{"rc", 5}}}}}}}}};
    }
};

TEST_F(Hub_selection_translation_failure, the_popup_shows_the_error)
{
    translate_selection("Nothing here at all.");
    save_screen("selection_failure");
    EXPECT_TRUE(translation()->text().startsWith("翻译出错: ")) << translation()->text().toStdString();
    // Longer than the prefix, so some detail follows it.
    EXPECT_GT(translation()->text().size(), QString("翻译出错: ").size());
    EXPECT_FALSE(read_button()->isVisible());
    // A failed selection request leaves the hub's page as it was.
    EXPECT_FALSE(h_->label_display_trans_->text().contains("没有翻译结果"));
}

}  // namespace
