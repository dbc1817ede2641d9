#include "gui/screenshot/capture_flow.h"

#include "core/screenshot/desktop_picture.h"
#include "gui/screenshot/screen_shot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <easylogging++.h>

namespace {

// Long enough for the window system to take both windows off the screen before the grab.
constexpr int k_grab_delay_ms = 300;

}  // namespace

Capture_flow::Capture_flow(QWidget* hub, Strip strip, QObject* parent)
    : QObject(parent), hub_(hub), strip_(std::move(strip)), overlay_(new ScreenShot)
{
    connect(overlay_, &ScreenShot::capture_confirmed, this, &Capture_flow::when_screen_capture_completed);
    connect(overlay_, &ScreenShot::capture_canceled, this, &Capture_flow::when_screen_capture_canceled);
}

Capture_flow::~Capture_flow()
{
    delete overlay_;
}

void Capture_flow::set_screen_capture(platform::Screen_capture* capture)
{
    if (capture_)
        disconnect(capture_, nullptr, this, nullptr);
    capture_ = capture;
    if (!capture_)
        return;
    connect(capture_, &platform::Screen_capture::captured, this, &Capture_flow::picture_arrived);
    connect(capture_, &platform::Screen_capture::region_picked, this, &Capture_flow::region_arrived);
    connect(capture_, &platform::Screen_capture::failed, this, &Capture_flow::capture_did_not_happen);
}

bool Capture_flow::is_overlay_visible() const
{
    return overlay_->isVisible();
}

void Capture_flow::start_screen_capture()
{
    // A second start while one capture is under way would take the hidden windows for the state
    // to restore, and they would never come back.
    if (pending_ || awaiting_picture_ || overlay_->isVisible())
        return;
    pending_ = true;
    hub_shown_before_ = !hub_->isHidden();
    strip_shown_before_ = !strip_.window->isHidden();
    hub_state_ = hub_->windowState();
    emit capture_starting();

    if (!strip_.window->isVisible() && !hub_->isVisible()) {
        do_screen_capture();
        return;
    }
    hub_->hide();
    if (!strip_.window->isHidden())
        strip_.hide();
}

void Capture_flow::hub_hidden()
{
    if (!pending_)
        return;
    if (overlay_->isVisible()) {
        reset_screen_capture_status();
        when_screen_capture_canceled();
        return;
    }
    hub_has_been_hidden_ = true;
    if (strip_has_been_hidden_ || !strip_.window->isVisible())
        QTimer::singleShot(k_grab_delay_ms, this, &Capture_flow::grab_if_still_pending);
}

void Capture_flow::on_subtitle_window_hidden()
{
    if (!pending_)
        return;
    // Minimised rather than hidden: the strip still counts as visible, and the user evidently
    // wants something else than a capture.
    if (strip_.window->isVisible()) {
        reset_screen_capture_status();
        when_screen_capture_canceled();
        return;
    }
    strip_has_been_hidden_ = true;
    if (hub_has_been_hidden_ || !hub_->isVisible())
        QTimer::singleShot(k_grab_delay_ms, this, &Capture_flow::grab_if_still_pending);
}

void Capture_flow::grab_if_still_pending()
{
    // A capture cancelled during the wait (the strip was minimised) must not grab after all.
    if (pending_)
        do_screen_capture();
}

void Capture_flow::do_screen_capture()
{
    overlay_->reset();
    reset_screen_capture_status();
    if (!capture_) {
        overlay_->takeSnap();
        return;
    }
    awaiting_picture_ = true;
    capture_->request(screen_to_capture());
}

QRect Capture_flow::screen_to_capture() const
{
    // The screen the overlay was last shown on, else the primary one.
    QScreen* screen = overlay_->windowHandle() ? overlay_->windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void Capture_flow::picture_arrived(const QImage& picture, const QRect& screen)
{
    if (!awaiting_picture_)
        return;
    awaiting_picture_ = false;
    overlay_->take_snap_from(picture, screen);
}

void Capture_flow::region_arrived(const QImage& region)
{
    if (!awaiting_picture_)
        return;
    awaiting_picture_ = false;
    // The user picked the region in the desktop's own dialog: it goes to translation as it is.
    bring_windows_back_with_result();
    emit capture_completed(region);
}

void Capture_flow::capture_did_not_happen(platform::Screen_capture::Failure why)
{
    if (!awaiting_picture_)
        return;
    awaiting_picture_ = false;
    LOG(ERROR) << "no picture of the screen through " << capture_->name().toStdString();
    when_screen_capture_canceled();
    // The message is on the screenshot page, so the hub comes up even when it was hidden.
    if (!hub_shown_before_)
        show_hub_as_before();
    hub_->raise();
    hub_->activateWindow();
    emit capture_failed(screenshot::capture_failure_text(why));
}

void Capture_flow::reset_screen_capture_status()
{
    pending_ = false;
    hub_has_been_hidden_ = false;
    strip_has_been_hidden_ = false;
}

void Capture_flow::show_hub_as_before()
{
    if (hub_state_ & Qt::WindowMaximized)
        hub_->showMaximized();
    else
        hub_->showNormal();
}

void Capture_flow::when_screen_capture_completed()
{
    if (!overlay_->is_confirmed()) {
        when_screen_capture_canceled();
        return;
    }
    bring_windows_back_with_result();
    emit capture_completed(overlay_->get_selected_image());
}

void Capture_flow::bring_windows_back_with_result()
{
    if (strip_shown_before_)
        strip_.show();
    // The result is shown in the hub, so it comes up even when it was hidden before.
    show_hub_as_before();
    hub_->setWindowState(hub_->windowState() & ~Qt::WindowMinimized);
    hub_->raise();
    hub_->activateWindow();
}

void Capture_flow::when_screen_capture_canceled()
{
    if (hub_shown_before_)
        show_hub_as_before();
    if (strip_shown_before_)
        strip_.show();
    emit capture_canceled();
}
