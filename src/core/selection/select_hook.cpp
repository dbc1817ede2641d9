/*
 * Two single-shot timers drive the hook: `wait_timer_` bounds a request started by a drag, and
 * `settle_timer_` waits for selection changes to pause when there is no global mouse. In the drag
 * path a press clears `moved_` and `changed_since_press_`, and a motion sets `moved_`. A release
 * after motion sets `busy_` and queues `request_selection`. `get_selection` or the timeout then
 * ends the request through `finish_request`, and `uninstall` clears `busy_` so a request still
 * queued does nothing.
 */
#include "core/selection/select_hook.h"

#include "platform/global_mouse.h"
#include "platform/text_selection.h"

#include <QTimer>
#include <algorithm>
#include <easylogging++.h>

const QString Select_hook::unavailable_text = QStringLiteral("当前桌面不支持划词翻译");

// The timers are children of this object, so Qt deletes them with it; `selection` must not be
// null, as it is connected and read unconditionally.
Select_hook::Select_hook(std::unique_ptr<platform::Global_mouse> mouse,
                         std::unique_ptr<platform::Text_selection> selection, QObject* parent, int wait_ms)
    : QObject(parent),
      mouse_(std::move(mouse)),
      selection_(std::move(selection)),
      wait_timer_(new QTimer(this)),
      settle_timer_(new QTimer(this))
{
    wait_timer_->setSingleShot(true);
    wait_timer_->setInterval(wait_ms);
    connect(wait_timer_, &QTimer::timeout, this, &Select_hook::give_up_waiting);
    settle_timer_->setSingleShot(true);
    connect(settle_timer_, &QTimer::timeout, this, &Select_hook::read_settled_selection);
    if (mouse_) {
        connect(mouse_.get(), &platform::Global_mouse::left_button_pressed, this, &Select_hook::left_button_pressed);
        connect(mouse_.get(), &platform::Global_mouse::mouse_moved, this, &Select_hook::mouse_moved);
        connect(mouse_.get(), &platform::Global_mouse::left_button_released, this,
                &Select_hook::left_button_released);
    }
    connect(selection_.get(), &platform::Text_selection::changed, this, &Select_hook::selection_changed);
}

Select_hook::~Select_hook()
{
    uninstall();
}

// Repeated calls return true; an empty reason from `mouse_->start()` counts as success, and
// without a mouse only the selection's availability is checked.
bool Select_hook::install()
{
    if (installed_)
        return true;
    QString why;
    if (!selection_->is_available())
        why = QStringLiteral("the desktop has no text selection to read");
    else if (mouse_)
        why = mouse_->start();
    if (!why.isEmpty()) {
        LOG(ERROR) << "selection translation unavailable: " << why.toStdString();
        emit unavailable(unavailable_text);
        return false;
    }
    moved_ = false;
    installed_ = true;
    return true;
}

void Select_hook::uninstall()
{
    if (!installed_)
        return;
    if (mouse_)
        mouse_->stop();
    installed_ = false;
    wait_timer_->stop();
    settle_timer_->stop();
    busy_ = false;
}

QString Select_hook::current_selection() const
{
    return selection_->text();
}

void Select_hook::left_button_pressed(QPoint point)
{
    moved_ = false;
    press_point_ = point;
    changed_since_press_ = false;
}

void Select_hook::mouse_moved()
{
    moved_ = true;
}

// `release_point_` is overwritten even while a request is busy, so that request reports the latest
// release.
void Select_hook::left_button_released(QPoint point)
{
    release_point_ = point;
    emit mouse_up(point);
    if (moved_ && !busy_) {
        busy_ = true;
        // Queued, so that the receivers of mouse_up have seen the release first.
        QMetaObject::invokeMethod(this, &Select_hook::request_selection, Qt::QueuedConnection);
    }
    moved_ = false;
}

// A change seen during the drag is read at once; otherwise the next `selection_changed` or the
// timeout ends the wait.
void Select_hook::request_selection()
{
    if (!busy_)  // uninstalled meanwhile
        return;
    wait_timer_->start();
    if (changed_since_press_)
        get_selection();
}

void Select_hook::selection_changed()
{
    if (!mouse_) {
        selection_changed_without_mouse();
        return;
    }
    changed_since_press_ = true;
    if (busy_ && wait_timer_->isActive())
        get_selection();
}

void Select_hook::get_selection()
{
    const QString text = selection_->text();
    // A program may clear the selection before it sets the new one.
    if (text.isEmpty() && wait_timer_->isActive())
        return;
    finish_request();
    if (!text.trimmed().isEmpty())
        emit selected_text_available(text, release_point_);
}

void Select_hook::give_up_waiting()
{
    finish_request();
}

void Select_hook::finish_request()
{
    wait_timer_->stop();
    busy_ = false;
}

void Select_hook::selection_changed_without_mouse()
{
    if (!installed_ || selection_->is_own())
        return;
    // Each change restarts the settle timer, so the read happens only once changes have paused for
    // min(300, wait) ms.
    since_change_.start();
    settle_timer_->start(std::min(selection_settle_ms, wait_timer_->interval()));
}

// Empty text is read again every 100 ms until `wait_ms` has passed since the last change: with
// 1000 ms the reads fall near 300, 400, … up to about 1000 ms. A suppressed repeat does not
// restart `since_report_`, so the quiet period counts from the last actual report.
void Select_hook::read_settled_selection()
{
    if (!installed_)
        return;
    const QString text = selection_->text();
    if (text.isEmpty()) {
        // Announced, but not handed over yet: ask again while the wait lasts.
        if (since_change_.elapsed() < wait_timer_->interval())
            settle_timer_->start(std::min(100, wait_timer_->interval()));
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    if (text == last_reported_ && since_report_.isValid() && since_report_.elapsed() < repeat_quiet_ms)
        return;
    last_reported_ = text;
    since_report_.start();
    // Without a callback the report goes to QPoint(0, 0).
    emit selected_text_available(text, place_without_pointer_ ? place_without_pointer_() : QPoint());
}
