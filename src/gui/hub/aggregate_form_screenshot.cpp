// The hub's side of screenshot translation: the page, built in code into the form's placeholder.
// The capture flow that hides the hub and the strip around the overlay belongs to the
// application object; the hub asks for a capture and reports when it hides.
#include "gui/hub/aggregate_form.h"

#include "gui/screenshot/screenshot_page.h"
#include "ui_aggregate_form.h"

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

    connect(screenshot_page_, &Screenshot_page::screen_capture_requested, this, &Aggregate_form::start_screen_capture);
    connect(screenshot_page_, &Screenshot_page::page_wanted, this, &Aggregate_form::show_screenshot_page);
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
    emit screen_capture_wanted();
}

void Aggregate_form::show_screenshot_page()
{
    btn_screenshot_page_clicked();
}

void Aggregate_form::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    emit hidden();
}
