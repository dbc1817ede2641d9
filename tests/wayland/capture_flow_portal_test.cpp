// A capture through the stand-in portal, from the windows' side: the hub and the strip step
// aside, the portal's answer comes, and then either our overlay shows the portal's picture, or
// the user's region goes straight on, or (refusal, cancel, silence, no portal) both windows are
// back and the page's message says why.
#include "core/screenshot/desktop_picture.h"
#include "gui/screenshot/capture_flow.h"
#include "gui/screenshot/screen_shot.h"
#include "platform/linux/screen_capture_portal.h"
#include "private_portal.h"
#include "wait_for.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Failure = platform::Screen_capture::Failure;

// Each test gets its own session bus, a desktop-sized picture file, two plain widgets standing for
// the hub and the strip, and a Capture_flow wired to a portal client on that bus.
class Capture_flow_portal : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<Failure>();
        // Without a private bus nothing can answer the client, so the whole test is skipped.
        if (!bus_.start())
            GTEST_SKIP() << "no private session bus: " << bus_.error().toStdString();
        ASSERT_TRUE(dir_.isValid());
        picture_file_ = dir_.filePath(QStringLiteral("desktop.png"));
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        // The picture has the size that desktop_geometry gives for all screens' rectangles, filled
        // with one colour, so any answer that reads it has a whole desktop to show.
        QImage desktop(screenshot::desktop_geometry(screens).size(), QImage::Format_RGB32);
        desktop.fill(Qt::darkCyan);
        ASSERT_TRUE(desktop.save(picture_file_));

        hub_.setWindowTitle(QStringLiteral("hub"));
        strip_window_.setWindowTitle(QStringLiteral("strip"));
        hub_.resize(300, 200);
        strip_window_.resize(300, 60);
        Capture_flow::Strip strip;
        strip.window = &strip_window_;
        // The flow hides and shows the strip through these callbacks, which here act on the plain
        // widget.
        strip.hide = [this] { strip_window_.hide(); };
        strip.show = [this] { strip_window_.show(); };
        flow_ = std::make_unique<Capture_flow>(&hub_, std::move(strip));
        // The hide notifications the hub and the strip would forward.
        hub_watch_ = std::make_unique<Hide_watch>(&hub_, [this] { flow_->hub_hidden(); });
        strip_watch_ = std::make_unique<Hide_watch>(&strip_window_, [this] { flow_->on_subtitle_window_hidden(); });
        // Both deadlines are 1.5 seconds, short enough for the silence case to end within the
        // tests' waits.
        capture_ = std::make_unique<platform::Portal_screen_capture>(bus_.connection(),
                                                                     platform::Portal_screen_capture::Deadlines{1500, 1500});
        flow_->set_screen_capture(capture_.get());
    }

    void TearDown() override
    {
        // An overlay still open after a failed test is closed, so it does not outlive its test.
        if (flow_ && flow_->overlay()->isVisible())
            flow_->overlay()->close();
    }

    void show_both()
    {
        hub_.show();
        strip_window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub_));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip_window_));
    }

    // Calls `on_hide` after every hide of `widget`.
    class Hide_watch : public QObject {
    public:
        // The filter is installed on the watched widget; the watch keeps no pointer to it.
        Hide_watch(QWidget* widget, std::function<void()> on_hide) : on_hide_(std::move(on_hide))
        {
            widget->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                on_hide_();
            // Returning false lets the Hide event go on to the widget as usual.
            return false;
        }

    private:
        std::function<void()> on_hide_;
    };

    // Members are destroyed in reverse order: capture_ first, then the watches and the flow, then
    // the widgets, and the bus last.
    Private_bus bus_;
    QTemporaryDir dir_;
    QString picture_file_;
    QWidget hub_;
    QWidget strip_window_;
    std::unique_ptr<Capture_flow> flow_;
    std::unique_ptr<Hide_watch> hub_watch_;
    std::unique_ptr<Hide_watch> strip_watch_;
    std::unique_ptr<platform::Portal_screen_capture> capture_;
};

// The "picture:" answer hands over the file, which the flow shows in its overlay while both
// windows stay hidden.
TEST_F(Capture_flow_portal, the_portals_picture_is_shown_in_our_overlay_after_the_windows_step_aside)
{
    Stand_in_portal portal;
    ASSERT_TRUE(portal.start(bus_, QStringLiteral("picture:") + picture_file_));
    show_both();
    flow_->start_screen_capture();
    EXPECT_FALSE(hub_.isVisible());
    EXPECT_FALSE(strip_window_.isVisible());
    // Asked only after both are gone and the 300 ms have passed.
    EXPECT_TRUE(portal.calls().isEmpty());
    ASSERT_TRUE(wait_for([&] { return flow_->overlay()->isVisible(); }, 5000));
    // Exactly one call reached the portal by the time the overlay shows.
    EXPECT_EQ(portal.calls().size(), 1);
    EXPECT_FALSE(hub_.isVisible());
    EXPECT_FALSE(strip_window_.isVisible());
    // Cancelling the overlay brings both back, as on X11.
    QSignalSpy canceled(flow_.get(), &Capture_flow::capture_canceled);
    QTest::keyClick(flow_->overlay(), Qt::Key_Escape);
    // The signal is checked straight after the key click, with no wait, so the cancel is handled
    // within the click.
    ASSERT_EQ(canceled.size(), 1);
    EXPECT_TRUE(hub_.isVisible());
    EXPECT_TRUE(strip_window_.isVisible());
}

TEST_F(Capture_flow_portal, the_region_picked_in_the_portals_dialog_goes_straight_to_translation)
{
    Stand_in_portal portal;
    // With "dialog-only:" the region comes from the portal's own dialog, so no overlay opens and
    // capture_completed carries the file's picture.
    ASSERT_TRUE(portal.start(bus_, QStringLiteral("dialog-only:") + picture_file_));
    show_both();
    QSignalSpy completed(flow_.get(), &Capture_flow::capture_completed);
    flow_->start_screen_capture();
    ASSERT_TRUE(completed.wait(5000));
    EXPECT_FALSE(flow_->overlay()->isVisible());
    EXPECT_EQ(completed[0][0].value<QImage>().size(), QImage(picture_file_).size());
    EXPECT_TRUE(hub_.isVisible());
    EXPECT_TRUE(strip_window_.isVisible());
}

struct Failing {
    const char* name;
    const char* answer;  // empty: no portal on the bus
    Failure failure;
};

class Capture_flow_portal_failing : public Capture_flow_portal, public ::testing::WithParamInterface<Failing> {};

TEST_P(Capture_flow_portal_failing, brings_both_windows_back_and_says_why)
{
    const Failing& f = GetParam();
    Stand_in_portal portal;
    // An empty answer leaves the portal unstarted, which the client reports as no_service.
    if (*f.answer) {
        ASSERT_TRUE(portal.start(bus_, QString::fromLatin1(f.answer)));
    }
    show_both();
    QSignalSpy failed(flow_.get(), &Capture_flow::capture_failed);
    QSignalSpy canceled(flow_.get(), &Capture_flow::capture_canceled);
    flow_->start_screen_capture();
    // Six seconds cover the silence case, which ends only through the client's 1500 ms deadlines.
    ASSERT_TRUE(failed.wait(6000));
    // Each failure also emits capture_canceled exactly once.
    EXPECT_EQ(canceled.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), screenshot::capture_failure_text(f.failure));
    EXPECT_FALSE(flow_->overlay()->isVisible());
    EXPECT_TRUE(hub_.isVisible());
    EXPECT_TRUE(strip_window_.isVisible());
    // Nothing is left pending: the next capture starts again.
    flow_->start_screen_capture();
    // The hub hides again at once, so the flow is not stuck on the previous request.
    EXPECT_FALSE(hub_.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, Capture_flow_portal_failing,
                         ::testing::Values(Failing{"refusal", "refuse", Failure::refused},
                                           Failing{"cancel", "cancel", Failure::canceled},
                                           Failing{"silence", "silence", Failure::no_answer},
                                           Failing{"no_portal", "", Failure::no_service}),
                         [](const ::testing::TestParamInfo<Failing>& info) { return std::string(info.param.name); });

// With neither window shown, the refusal still surfaces: the hub is shown to carry the message,
// while the strip stays hidden.
TEST_F(Capture_flow_portal, a_hidden_hub_comes_up_to_show_the_failure)
{
    Stand_in_portal portal;
    ASSERT_TRUE(portal.start(bus_, QStringLiteral("refuse")));
    // Started from the launcher with both windows hidden: asked at once.
    QSignalSpy failed(flow_.get(), &Capture_flow::capture_failed);
    flow_->start_screen_capture();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_TRUE(hub_.isVisible());
    EXPECT_FALSE(strip_window_.isVisible());
}

}  // namespace
