// The hub's side of the floating launcher: showing and hiding it, the navigation button that
// reflects it, and the hub brought up by the launcher's logo.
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
    show_floating_window_button(true);
}

void Aggregate_form::close_floating_window()
{
    if (floating_window_)
        floating_window_->close();
    show_floating_window_button(false);
}

void Aggregate_form::show_floating_window_button(bool launcher_shown)
{
    ui->btn_show_floating_win_->setChecked(launcher_shown);
    ui->btn_show_floating_win_->setText(launcher_shown ? " 关闭浮窗" : " 显示浮窗");
    ui->btn_show_floating_win_->setIcon(QIcon(launcher_shown ? ":/icon2/关闭浮窗2x.png" : ":/icon2/显示浮窗@2x.png"));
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
