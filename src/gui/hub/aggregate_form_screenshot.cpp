// The hub's side of screenshot translation: the page, built in code into the form's placeholder,
// and the capture flow that hides the hub and the strip around the overlay.
#include "gui/hub/aggregate_form.h"

#include "gui/screenshot/capture_flow.h"
#include "gui/screenshot/screenshot_page.h"
#include "gui/selection/floating_window.h"
#include "ui_aggregate_form.h"
#include "gui/strip/window1.h"

#include <QHideEvent>
#include <QVBoxLayout>

void Aggregate_form::init_for_screenshot()
{
    // The form keeps an empty page at the page's index; the page's widgets are built by the
    // page itself and fill it.
    auto* layout = new QVBoxLayout(ui->page_screen_capture_);
    layout->setContentsMargins(0, 0, 0, 0);
    screenshot_page_ = new Screenshot_page(worker_, ui->page_screen_capture_);
    layout->addWidget(screenshot_page_);

    Capture_flow::Strip strip;
    strip.window = subtitle_window_;
    strip.hide = [this] { subtitle_window_->hide_before_screen_capture(); };
    strip.show = [this] { subtitle_window_->show_after_screen_capture(); };
    capture_flow_ = new Capture_flow(this, std::move(strip), this);

    connect(capture_flow_, &Capture_flow::capture_starting, screenshot_page_, &Screenshot_page::prepare_for_capture);
    connect(capture_flow_, &Capture_flow::capture_completed, screenshot_page_, &Screenshot_page::capture_completed);
    connect(capture_flow_, &Capture_flow::capture_canceled, screenshot_page_, &Screenshot_page::capture_canceled);
    connect(screenshot_page_, &Screenshot_page::screen_capture_requested, this, &Aggregate_form::start_screen_capture);
    connect(screenshot_page_, &Screenshot_page::page_wanted, this, &Aggregate_form::show_screenshot_page);
    connect(floating_window_, &Floating_window::btn_screen_capture_clicked, this,
            &Aggregate_form::start_screen_capture);
}

void Aggregate_form::start_screen_capture()
{
    // The worker keeps one picture and one answer: a capture started (from the launcher) while
    // a picture is being translated would replace the picture under the running request. It is
    // refused, and the hub shows the page where that translation is going on.
    if (screenshot_page_->is_image_translation_in_flight()) {
        show_screenshot_page();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
        return;
    }
    capture_flow_->start_screen_capture();
}

void Aggregate_form::show_screenshot_page()
{
    btn_screenshot_page_clicked();
}

void Aggregate_form::on_subtitle_window_hidden()
{
    if (capture_flow_)
        capture_flow_->on_subtitle_window_hidden();
}

void Aggregate_form::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (capture_flow_)
        capture_flow_->hub_hidden();
}

bool Aggregate_form::is_screen_capture_pending() const
{
    return capture_flow_->is_pending();
}
