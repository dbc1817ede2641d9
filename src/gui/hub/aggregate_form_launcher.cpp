// The hub's side of the floating launcher: showing and hiding it, the navigation button that
// reflects it, and what the launcher's buttons and menu lead to (the application object
// connects them here).
#include "gui/hub/aggregate_form.h"

#include "ui_aggregate_form.h"

#include <QIcon>

bool Aggregate_form::is_floating_window_visible() const
{
    return floating_window_ && floating_window_->isVisible();
}

void Aggregate_form::show_floating_window()
{
    if (floating_window_)
        floating_window_->show();
    ui->btn_show_floating_win_->setChecked(true);
    ui->btn_show_floating_win_->setText(" 关闭浮窗");
    ui->btn_show_floating_win_->setIcon(QIcon(":/icon2/关闭浮窗2x.png"));
}

void Aggregate_form::close_floating_window()
{
    if (floating_window_)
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
}
