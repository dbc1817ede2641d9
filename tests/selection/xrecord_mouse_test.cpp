// The X server's global mouse events as the hook receives them: left button only, in order,
// with screen coordinates, on the GUI thread.
#include "platform/fake/selection_fake.h"
#include "platform/global_mouse.h"
#include "core/selection/select_hook.h"
#include "wait_for.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fixture that starts the desktop global mouse and writes each of its signals into log_ as text.
// The tests move the real pointer with xdotool and then compare the log.
class Xrecord_mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global mouse here needs an X server. Under any other Qt platform the tests skip
        // rather than fail.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server (run through scripts/with-test-env.sh)";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        mouse_ = platform::desktop_global_mouse();
        connect_log();
        // start() returns an empty string when it succeeds, so any other text is an error message.
        ASSERT_EQ(mouse_->start(), QString());
    }

    void connect_log()
    {
        // note(what) makes one slot per signal kind. For example, a press at (100,110) logs "press
        // 100,110".
        const auto note = [this](const char* what) {
            return [this, what](QPoint p) {
                log_.push_back(QString("%1 %2,%3").arg(what).arg(p.x()).arg(p.y()));
                // This is an AND that accumulates, so a single signal delivered off the
                // application's thread keeps the flag false for the rest of the test.
                on_gui_thread_ = on_gui_thread_ && QThread::currentThread() == qApp->thread();
            };
        };
        QObject::connect(mouse_.get(), &platform::Global_mouse::left_button_pressed, note("press"));
        QObject::connect(mouse_.get(), &platform::Global_mouse::mouse_moved, note("move"));
        QObject::connect(mouse_.get(), &platform::Global_mouse::left_button_released, note("release"));
    }

    // The arguments are split on single spaces, so one call can chain several xdotool commands.
    // QProcess::execute blocks until xdotool exits.
    static void xdotool(const QString& args) { QProcess::execute("xdotool", args.split(' ')); }
    // Puts the pointer at `where` and forgets the movement there.
    void start_at(const QString& where)
    {
        xdotool("mousemove " + where);
        // The move itself should log a "move" entry. The wait gives up after 1000 ms, and the log
        // is cleared either way, so a test sees only its own events.
        wait_for([&] { return !log_.isEmpty(); }, 1000);
        log_.clear();
    }
    // Waits, with wait_for's default limit, until at least n entries have arrived.
    bool logged(int n) { return wait_for([&] { return log_.size() >= n; }); }

    std::unique_ptr<platform::Global_mouse> mouse_;
    QStringList log_;
    bool on_gui_thread_ = true;
};

TEST_F(Xrecord_mouse, a_left_drag_arrives_in_order_with_screen_points_on_the_gui_thread)
{
    start_at("100 110");
    xdotool("mousedown 1");
    // The press must be logged before the moves are sent, so that it stays the first entry.
    ASSERT_TRUE(logged(1));
    xdotool("mousemove 150 120 mousemove 200 130 mousemove 260 140");
    xdotool("mouseup 1");
    // The number of move entries in between varies, so the test checks only the first, second and
    // last entries.
    ASSERT_TRUE(wait_for([&] { return !log_.isEmpty() && log_.last().startsWith("release"); }));
    ASSERT_GE(log_.size(), 3);
    EXPECT_EQ(log_.first(), "press 100,110");
    EXPECT_TRUE(log_.at(1).startsWith("move ")) << log_.join(" | ").toStdString();
    EXPECT_EQ(log_.last(), "release 260,140");
    EXPECT_TRUE(on_gui_thread_);
}

TEST_F(Xrecord_mouse, other_buttons_are_not_reported)
{
    start_at("400 400");
    xdotool("click 3");
    xdotool("click 2");
    xdotool("click 1");
    ASSERT_TRUE(logged(2));
    // A predicate that is never true turns wait_for into a 200 ms pause with the event loop
    // running. Late right- or middle-button events would therefore show up before the comparison.
    wait_for([] { return false; }, 200);
    EXPECT_EQ(log_, QStringList({"press 400,400", "release 400,400"}));
}

TEST_F(Xrecord_mouse, stopping_ends_the_events_and_starting_again_resumes_them)
{
    EXPECT_TRUE(mouse_->is_started());
    mouse_->stop();
    EXPECT_FALSE(mouse_->is_started());
    // While stopped, the pointer still moves to 10,10. That is why the later click reports 10,10.
    xdotool("mousemove 10 10 click 1");
    wait_for([] { return false; }, 300);
    EXPECT_TRUE(log_.isEmpty());
    ASSERT_EQ(mouse_->start(), QString());
    // A second start() also returns the empty success text.
    EXPECT_EQ(mouse_->start(), QString());  // a second start is harmless
    xdotool("click 1");
    ASSERT_TRUE(logged(2));
    EXPECT_EQ(log_, QStringList({"press 10,10", "release 10,10"}));
    // Destroyed while recording: the recording thread ends with it.
    mouse_.reset();
}

// The fake desktop's own way of being unavailable: no selection to read.
TEST(Select_hook_fake, without_a_text_selection_nothing_is_installed)
{
    // mouse_ptr is kept because the hook takes ownership of both fakes.
    auto mouse = std::make_unique<platform::Fake_global_mouse>();
    auto selection = std::make_unique<platform::Fake_text_selection>();
    auto* mouse_ptr = mouse.get();
    selection->set_available(false);
    Select_hook hook(std::move(mouse), std::move(selection));
    QSignalSpy unavailable(&hook, &Select_hook::unavailable);
    // install() fails, emits unavailable exactly once, and leaves the mouse not started.
    EXPECT_FALSE(hook.install());
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_FALSE(mouse_ptr->is_started());
}

}  // namespace
