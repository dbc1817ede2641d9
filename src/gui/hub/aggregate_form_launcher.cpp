// The hub's side of the floating launcher: creation and placement, showing and hiding, the
// navigation button that reflects it, and what the launcher's buttons and menu lead to.
#include "gui/hub/aggregate_form.h"

#include "core/placement/launcher_placement.h"
#include "gui/selection/context_menu_on_floating_window.h"
#include "gui/selection/floating_window.h"
#include "ui_aggregate_form.h"
#include "gui/strip/window1.h"

#include <QIcon>

void Aggregate_form::init_floating_window()
{
    floating_window_ = new Floating_window(nullptr);
    const QRect screen = subtitle_window_->get_screen_rect();
    floating_window_->set_screen_rect(screen);
    floating_window_->move(floating_window_position(screen, floating_window_->size()));
    connect(floating_window_, &Floating_window::btn_xy_clicked, this, &Aggregate_form::floating_window_btn_xy_clicked);
    Context_menu_on_floating_window* menu = floating_window_->context_menu();
    connect(menu, &Context_menu_on_floating_window::show_subtitle_clicked, this, &Aggregate_form::show_subtitle_win);
    connect(menu, &Context_menu_on_floating_window::close_floating_win_clicked, this,
            &Aggregate_form::close_floating_window);
}

bool Aggregate_form::is_floating_window_visible() const
{
    return floating_window_ && floating_window_->isVisible();
}

void Aggregate_form::show_floating_window()
{
    floating_window_->show();
    ui->btn_show_floating_win_->setChecked(true);
    ui->btn_show_floating_win_->setText(" 关闭浮窗");
    ui->btn_show_floating_win_->setIcon(QIcon(":/icon2/关闭浮窗2x.png"));
}

void Aggregate_form::close_floating_window()
{
    floating_window_->close();
    ui->btn_show_floating_win_->setChecked(false);
    ui->btn_show_floating_win_->setText(" 显示浮窗");
    ui->btn_show_floating_win_->setIcon(QIcon(":/icon2/显示浮窗@2x.png"));
}

void Aggregate_form::toggle_floating_window()
{
    // The click has already flipped the button.
    if (ui->btn_show_floating_win_->isChecked())
        show_floating_window();
    else
        close_floating_window();
}

void Aggregate_form::floating_window_btn_xy_clicked()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    QMainWindow::show();
    activateWindow();
}

void Aggregate_form::show_subtitle_win()
{
    if (ui->toggle_subtitle_frame_->isChecked()) {
        subtitle_window_->setWindowState(subtitle_window_->windowState() &
                                         ~(Qt::WindowMinimized | Qt::WindowMaximized));
        subtitle_window_->show();
        subtitle_window_->activateWindow();
    } else {
        ui->toggle_subtitle_frame_->setChecked(true);
    }
    floating_window_->close_context_menu();
}
