// The subtitle strip: moving and resizing the frameless window.
#include "gui/strip/window1.h"

#include "ui_subtitle_window.h"
#include "core/placement/window_geometry.h"

#include <QMouseEvent>
#include <QWindow>

// Tells whether `pos`, in window coordinates, lies within `margin` pixels of a visible control.
// The minimize and close buttons count even when hidden if the flag is set. Example: a button at
// (10,5) of size 20×20 with margin 3 covers x 7 to 32.
bool MainWindow::over_control(const QPoint& pos, int margin, bool always_include_window_buttons) const
{
    const QWidget* controls[] = {ui->sound_src_,       ui->lang_combo_,   ui->toggle_btn, ui->btn_login_and_settting_,
                                 ui->btn_toggle_menu_, ui->minimize_btn, ui->close_btn};
    for (const QWidget* w : controls) {
        const bool window_button = w == ui->minimize_btn || w == ui->close_btn;
        if (!w->isVisibleTo(this) && !(always_include_window_buttons && window_button))
            continue;
        // mapTo gives the top-left corner in the window's coordinates even for controls nested in
        // layouts.
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        if (r.adjusted(-margin, -margin, margin, margin).contains(pos))
            return true;
    }
    return false;
}

static Strip_hit_query hit_query(const QWidget* window, const QPoint& global_pos, const QPoint& local_pos)
{
    Strip_hit_query q;
    q.cursor = global_pos;
    q.window = window->frameGeometry();
    q.minimum_size = window->minimumSize();
    q.maximum_size = window->maximumSize();
    q.maximized = window->isMaximized();
    // Bare background means no child widget at all lies under the pointer.
    q.on_bare_background = window->childAt(local_pos) == nullptr;
    return q;
}

bool MainWindow::starts_native_move_or_resize(const QPoint& global_pos, const QPoint& local_pos)
{
    QWindow* window = windowHandle();
    // Without a native window handle there is nothing to hand to the window manager.
    if (!window)
        return false;
    const Hit_zone zone = strip_hit_test(hit_query(this, global_pos, local_pos));
    // A non-empty edge set means a resize zone, which is checked before the caption.
    const Qt::Edges edges = hit_zone_edges(zone);
    // Both fail without a window manager that supports them; the manual drag then takes over.
    if (edges)
        return window->startSystemResize(edges);
    if (zone == Hit_zone::caption)
        return window->startSystemMove();
    return false;
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The offset keeps the pointer on the same spot of the frame while dragging. Example: frame at
    // (100,100) and press at (130,110) give offset (30,10), so moving to (200,150) puts the frame
    // at (170,140).
    drag_offset_ = event->globalPos() - frameGeometry().topLeft();
    // A press within 3 pixels of a control never starts a drag.
    drag_allowed_ = !over_control(event->pos(), 3, false);
    if (starts_native_move_or_resize(event->globalPos(), event->pos()))
        drag_allowed_ = false;  // the window manager has taken over this press
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // With no button held this is a hover. The cursor shows the resize shape over an edge and the
    // default elsewhere.
    if (!(event->buttons() & Qt::LeftButton)) {
        const Hit_zone zone = strip_hit_test(hit_query(this, event->globalPos(), event->pos()));
        if (hit_zone_edges(zone))
            setCursor(hit_zone_cursor(zone));
        else
            unsetCursor();
        QDialog::mouseMoveEvent(event);
        return;
    }
    if (drag_allowed_) {
        // Margin 0 with the window buttons always included: once a drag passes over any control it
        // stops for the rest of the press. Only the next press can allow a drag again.
        if (over_control(event->pos(), 0, true))
            drag_allowed_ = false;
        else
            move(event->globalPos() - drag_offset_);
    }
    event->accept();
}
