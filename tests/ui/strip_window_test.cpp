// The strip as a window: dragging, border cursors, keys, closing, settings and shut-down.
#include "strip_fixture.h"
#include "wait_for.h"

#include "log_capture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {

// Sends one mouse event to the strip the way the window system delivers it.
void send_mouse(QWidget* w, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
                Qt::MouseButtons buttons)
{
    // sendEvent delivers the event synchronously, so whatever the strip does with it has happened
    // by the time this returns.
    QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPoint centre_of(QWidget* window, const char* name)
{
    QWidget* c = child<QWidget>(window, name);
    // mapTo turns the child's own centre into window coordinates.
    return c->mapTo(window, c->rect().center());
}

class Strip_window_test : public Strip_test {
protected:
    // Presses the left button at `start` (window coordinates), moves the cursor by each of
    // `steps` in turn and releases; returns how far the window moved.
    QPoint drag(QPoint start, std::initializer_list<QPoint> steps)
    {
        const QPoint before = w_->pos();
        // The cursor is tracked in global coordinates because the window moves during the drag.
        // Each local position is recomputed with mapFromGlobal after every step, so the strip sees
        // the same points a real pointer would give.
        const QPoint global_start = w_->mapToGlobal(start);
        send_mouse(w_, QEvent::MouseButtonPress, start, global_start, Qt::LeftButton, Qt::LeftButton);
        QPoint cursor = global_start;
        for (const QPoint& step : steps) {
            cursor += step;
            send_mouse(w_, QEvent::MouseMove, w_->mapFromGlobal(cursor), cursor, Qt::NoButton, Qt::LeftButton);
        }
        send_mouse(w_, QEvent::MouseButtonRelease, w_->mapFromGlobal(cursor), cursor, Qt::LeftButton,
                   Qt::NoButton);
        // For example, steps of (−15, 0) and (−25, 10) add up to (−40, 10).
        return w_->pos() - before;
    }
};

TEST_F(Strip_window_test, dragging_moves_the_strip_except_from_its_controls)
{
    show_window();
    // (600, 120) is a point on the text area, away from every control.
    const QPoint on_text(600, 120);
    const QPoint combo = centre_of(w_, "lang_combo_");
    // The selector's rectangle in window coordinates; its right() is the last column inside it.
    const QRect combo_rect(child<QWidget>(w_, "lang_combo_")->mapTo(w_, QPoint(0, 0)),
                           child<QWidget>(w_, "lang_combo_")->size());

    EXPECT_EQ(drag(on_text, {{40, -30}}), QPoint(40, -30));
    EXPECT_EQ(drag(on_text, {{-15, 0}, {-25, 10}}), QPoint(-40, 10));
    // On a control, or within 3 pixels of one, the press belongs to the control.
    EXPECT_EQ(drag(combo, {{40, -30}}), QPoint());
    // Three pixels past the selector's last column still counts as the selector.
    EXPECT_EQ(drag(QPoint(combo_rect.right() + 3, combo.y()), {{40, -30}}), QPoint());
    // The same row, far from any control, drags the strip as usual.
    EXPECT_NE(drag(QPoint(600, combo.y()), {{40, -30}}), QPoint());
    // Passing over a control ends the drag for the rest of the press.
    const QPoint close = centre_of(w_, "close_btn");
    const QPoint start(close.x(), 120);
    // The first step lands on the close button and the second moves 60 pixels down. Neither step
    // moves the strip.
    EXPECT_EQ(drag(start, {close - start, {0, 60}}), QPoint());
    // A button press other than the left one never drags.
    const QPoint before = w_->pos();
    // Right button pressed and moved with that button held; the position must stay unchanged.
    send_mouse(w_, QEvent::MouseButtonPress, on_text, w_->mapToGlobal(on_text), Qt::RightButton, Qt::RightButton);
    send_mouse(w_, QEvent::MouseMove, on_text + QPoint(30, 0), w_->mapToGlobal(on_text) + QPoint(30, 0),
               Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(w_->pos(), before);
}

TEST_F(Strip_window_test, real_pointer_drags_move_the_strip_only_from_its_background)
{
    if (!have_display())
        GTEST_SKIP() << "needs a real X server (DISPLAY)";
    show_window();
    w_->activateWindow();
    // execute returns the command's exit code, and 0 counts as success.
    auto xdotool = [](const QStringList& args) { return QProcess::execute("xdotool", args) == 0; };

    const QPoint text = w_->mapToGlobal(QPoint(600, 120));
    const QPoint before = w_->pos();
    // The real pointer goes through the X server and the window manager, which move the window
    // asynchronously, so the new position is waited for for up to 3 s.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(text.x()), QString::number(text.y()), "mousedown", "1",
                         "mousemove", QString::number(text.x() + 50), QString::number(text.y() - 40), "mouseup", "1"}));
    EXPECT_TRUE(wait_for([&] { return w_->pos() == before + QPoint(50, -40); }, 3000)) << "pos " << w_->pos().x()
                                                                                         << "," << w_->pos().y();

    // The combo box takes the press (and opens its list); the strip stays where it is.
    const QPoint combo = w_->mapToGlobal(centre_of(w_, "sound_src_"));
    const QPoint after_first = w_->pos();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(combo.x()), QString::number(combo.y()), "mousedown", "1",
                         "mousemove", QString::number(combo.x() + 50), QString::number(combo.y() - 40), "mouseup",
                         "1"}));
    // A fixed wait, because the expected outcome is that nothing changes, so there is no event to
    // poll for.
    QTest::qWait(300);
    EXPECT_EQ(w_->pos(), after_first);
    // Escape closes the list the press opened, so it does not stay open after the test.
    xdotool({"key", "Escape"});
}

TEST_F(Strip_window_test, hovering_a_border_shows_a_resize_cursor_outside_the_menu_corner)
{
    show_window();
    // right and bottom are the last column and row inside the window.
    const int right = w_->width() - 1;
    const int bottom = w_->height() - 1;
    struct Case {
        QPoint at;
        Qt::CursorShape cursor;
    };
    // (right, 10) lies on the right border but inside the menu buttons' corner, so it keeps the
    // arrow. (2, bottom − 1) lies within the border of the bottom-left corner and gives the
    // diagonal cursor.
    const Case cases[] = {
        {{right, 100}, Qt::SizeHorCursor},
        {{right, 10}, Qt::ArrowCursor},  // the menu buttons' corner
        {{0, 10}, Qt::SizeHorCursor},
        {{600, bottom}, Qt::SizeVerCursor},
        {{2, bottom - 1}, Qt::SizeBDiagCursor},
        {{right, bottom}, Qt::SizeFDiagCursor},
        {{600, 100}, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        send_mouse(w_, QEvent::MouseMove, c.at, w_->mapToGlobal(c.at), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(w_->cursor().shape(), c.cursor) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(Strip_window_test, escape_does_not_close_the_strip)
{
    show_window();
    QTest::keyClick(w_, Qt::Key_Escape);
    EXPECT_TRUE(w_->isVisible());
    // The result code stays 0 as well.
    EXPECT_EQ(w_->result(), 0);
}

TEST_F(Strip_window_test, the_hub_check_box_follows_the_strip)
{
    auto* box = child<QCheckBox>(hub(), "toggle_subtitle_frame_");
    EXPECT_EQ(box->text(), "显示字幕框");
    show_window();
    EXPECT_TRUE(box->isChecked());
    w_->hide();
    EXPECT_FALSE(box->isChecked());
    // And the other way round: the hub's box shows and hides the strip.
    box->setChecked(true);
    EXPECT_TRUE(w_->isVisible());
    box->setChecked(false);
    EXPECT_FALSE(w_->isVisible());
}

TEST_F(Strip_window_test, closing_while_the_hub_is_open_only_hides_the_strip)
{
    show_window();
    // This button opens the hub, which changes what closing the strip does.
    QTest::mouseClick(child<QPushButton>(w_, "btn_login_and_settting_"), Qt::LeftButton);
    ASSERT_TRUE(hub()->isVisible());

    QTest::mouseClick(child<QPushButton>(w_, "close_btn"), Qt::LeftButton);
    EXPECT_FALSE(w_->isVisible());
    EXPECT_FALSE(child<QCheckBox>(hub(), "toggle_subtitle_frame_")->isChecked());
    // The hub brings it back.
    child<QCheckBox>(hub(), "toggle_subtitle_frame_")->setChecked(true);
    EXPECT_TRUE(w_->isVisible());

    // Once the hub is hidden, close() succeeds and the strip closes for real.
    hub()->hide();
    EXPECT_TRUE(w_->close());
    EXPECT_FALSE(w_->isVisible());
}

TEST_F(Strip_window_test, minimise_button_minimises)
{
    show_window();
    QTest::mouseClick(child<QPushButton>(w_, "minimize_btn"), Qt::LeftButton);
    EXPECT_TRUE(w_->windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(Strip_window_test, settings_keep_the_account_between_runs)
{
    app_->worker().account().set_user_token("stored-token");
    app_->worker().account().set_vip(true);
    // write_settings puts the settings file in the settings folder of the test's data folder, as
    // the next line checks.
    app_->write_settings();
    EXPECT_EQ(app_->settings().path(), dir_.path() + "/settings/mainwindow.ini");
    // The first application is destroyed before a second one opens the same folder.
    app_.reset();

    // The same audio and secret-store fakes are reused, so only the folder carries state between
    // the two runs.
    Application again(test_desktop(audio_, secrets_), dir_.path());
    EXPECT_EQ(again.worker().account().user_token(), "stored-token");
    EXPECT_TRUE(again.worker().account().is_vip());
}

TEST_F(Strip_window_test, the_next_run_puts_the_strip_where_this_one_left_it_inside_the_screen)
{
    if (!have_display())
        GTEST_SKIP() << "needs a real screen (DISPLAY)";
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    show_window();
    // The size and position are set to known values that fit on the screen.
    w_->resize(1200, w_->height());
    w_->move(available.left() + 150, available.top() + 300);
    const QRect left_at = w_->geometry();
    app_->write_settings();
    app_.reset();

    {
        Application again(test_desktop(audio_, secrets_), dir_.path());
        // The stored geometry is applied before showing. After exposure the platform window is
        // checked too, so a window manager moving it would show up.
        EXPECT_EQ(again.strip().geometry(), left_at);
        again.strip().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again.strip()));
        EXPECT_EQ(again.strip().windowHandle()->geometry(), left_at);
        // Moved half off the screen, as a window manager lets a window be.
        again.strip().move(available.right() - 300, available.bottom() - 40);
        again.write_settings();
    }

    // The third run keeps the size but brings the strip back inside, flush with the right and
    // bottom edges of the available area.
    Application third(test_desktop(audio_, secrets_), dir_.path());
    const QRect back = third.strip().geometry();
    EXPECT_EQ(back.size(), left_at.size());
    EXPECT_TRUE(available.contains(back)) << back.x() << "," << back.y();
    EXPECT_EQ(back.right(), available.right());
    EXPECT_EQ(back.bottom(), available.bottom());
}

// The secret store is asked for the token only when the last run handed it one: asking costs a
// start its session-bus connection, and on a fresh or logged-out folder there is nothing to find.
TEST_F(Strip_window_test, the_secret_store_is_asked_at_start_only_after_a_run_that_stored_a_token)
{
    app_.reset();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto& audio = audio_;
    // One store shared by every run, so its entries and call counts carry over between them.
    auto store = std::make_shared<platform::Fake_secret_store>(true);
    struct Step {
        const char* name;
        std::string token_at_exit;  // what the run saves
        int reads_at_start;         // store calls while the next run starts
        std::string token_restored; // what the next run starts with
    };
    // Each step is one run on the same folder. The fresh folder is not read and saves a token. The
    // next run reads the store once, gets the token, then saves an empty one. The run after that
    // does not read the store.
    const Step steps[] = {
        {"fresh folder, then logged in", "stored-token", 0, ""},
        {"logged in, then logged out", "", 1, "stored-token"},
        {"logged out, stays out", "", 0, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The count is reset before each Application is built, so it covers only that run's start.
        store->calls = 0;
        Application w(test_desktop(audio, store), dir.path());
        EXPECT_EQ(store->calls, s.reads_at_start);
        EXPECT_EQ(w.worker().account().user_token(), s.token_restored);
        w.worker().account().set_user_token(s.token_at_exit);
        w.write_settings();
    }
    EXPECT_TRUE(store->entries.isEmpty()) << "the logout took the token out of the store";

    // Settings of a program that did not note the store yet: the token is looked for there.
    store->entries.insert("user_token", "older-token");
    QSettings old(dir.path() + "/settings/mainwindow.ini", QSettings::IniFormat);
    old.remove("audio_worker_thr/token_in_secret_store");
    old.setValue("audio_worker_thr/token", QString());
    old.sync();
    Application w(test_desktop(audio, store), dir.path());
    EXPECT_EQ(w.worker().account().user_token(), "older-token");
}

TEST_F(Strip_window_test, damaged_or_missing_settings_give_the_defaults)
{
    app_.reset();
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"binary garbage", QByteArray("\x00\xff\xfe[[[\n=\x01\x02", 11)},
        {"wrong types", "[audio_worker_thr]\ntoken=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x18)\nvip=maybe\n"},
        {"unterminated group", "[audio_worker_thr\ntoken"},
    };
    for (const auto& c : cases) {
        // The folder is made again in each round, so the file can be written whatever state the
        // previous round left.
        QDir(dir_.path()).mkpath("settings");
        QFile f(dir_.path() + "/settings/mainwindow.ini");
        // Truncate makes sure a shorter content fully replaces the previous case's.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        Application w(test_desktop(audio_, secrets_), dir_.path());
        EXPECT_EQ(w.worker().account().user_token(), "") << c.name;
        EXPECT_FALSE(w.worker().account().is_vip()) << c.name;
        w.worker().account().set_user_token("t");
        w.write_settings();
        // Reading the file back from disk shows that the damaged file was replaced with usable
        // settings.
        EXPECT_EQ(QSettings(w.settings().path(), QSettings::IniFormat).value("audio_worker_thr/token").toString(), "t")
            << c.name;
    }
}

TEST(Strip_data_folder, without_a_usable_folder_the_strip_runs_and_stores_nothing)
{
    point_services_at_closed_port();
    auto audio = std::make_shared<platform::Fake_audio_system>();
    {
        // An empty data path gives an empty settings path; setting a token and writing settings
        // still works without a file.
        Application w(test_desktop(audio, silent_secret_store()), QString());
        EXPECT_TRUE(w.settings().path().isEmpty());
        w.worker().account().set_user_token("t");
        w.write_settings();
    }
    // A folder that cannot be created: its parent is a file.
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Application w(test_desktop(audio, silent_secret_store()), blocker.fileName() + "/data");
    w.worker().account().set_user_token("t");
    w.write_settings();
    // Nothing is written, but the token is kept in memory.
    EXPECT_FALSE(QFile::exists(w.settings().path()));
    EXPECT_EQ(w.worker().account().user_token(), "t");
}

TEST_F(Strip_window_test, shut_down_stops_the_task_then_saves_then_stops_the_worker)
{
    auto& log = Log_capture::install();
    // take() clears the lines logged so far, so the later take() returns only what the shut-down
    // logs.
    log.take();
    app_->worker().account().set_user_token("user-token");
    ASSERT_TRUE(app_->worker().spawn_task());

    // The exit code 7 shows up in the last log line.
    app_->shut_down(7);
    EXPECT_FALSE(app_->worker().is_task_running());
    // The worker's io_context has been stopped as the last step.
    EXPECT_TRUE(app_->worker().io_context().stopped());
    EXPECT_EQ(QSettings(app_->settings().path(), QSettings::IniFormat).value("audio_worker_thr/token").toString(),
              "user-token");
    const auto lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "after app.exec(), ret:7");
    // The worker thread ends with the window.
    app_.reset();
}

}  // namespace
