// The subtitle strip: starting and stopping an interpretation task.
#include "gui/strip/window1.h"

#include "core/worker/audio_worker.h"
#include "core/subtitle/interpretation_mode.h"
#include "ui_subtitle_window.h"

#include <QIcon>

namespace {
const char* const task_stopped_text = "语音任务已停止, 岚音同传为您服务";
}  // namespace

std::string MainWindow::get_lang() const
{
    const int index = ui->lang_combo_->currentIndex();
    // Only the English and Japanese pairs have a continuous switch.
    const Mode_row* row = mode_for_selector(index, settings_.continuous_mode(index).value_or(false));
    return row ? row->name : std::string();
}

void MainWindow::toggle_btn_clicked()
{
    if (task_running_) {
        // If stopping fails, task_running_ and the stop icon stay as they were, but the menu is
        // still shown again.
        if (worker_.break_task()) {
            show_msg(task_stopped_text);
            task_running_ = false;
            toggle_icon_to_start();
        } else {
            show_msg("语音任务未能停止");
        }
        set_menu_visibility(true);
        return;
    }

    // The worker may still be finishing a task the window already saw as stopped.
    if (worker_.is_task_running()) {
        show_msg("语音翻译任务尚未停止");
        // The window's state is brought back in line with the worker, so the next click tries to
        // stop that task.
        task_running_ = true;
        toggle_icon_to_stop();
        return;
    }

    mode_ = get_lang();
    if (mode_.empty()) {
        show_msg("请选择语音识别的语言");
        return;
    }

    // Every worker option is set before spawn_task reads them. Sound source index 1 selects system
    // audio, and show type 2 sets skip_trans.
    worker_.trans_type = mode_;
    worker_.use_system_audio = ui->sound_src_->currentIndex() == 1;
    worker_.skip_trans = settings_.show_type_id() == 2;
    // On a failed spawn nothing shows here and the window keeps its stopped state.
    if (!worker_.spawn_task())
        return;
    show_msg("已开始录音");
    set_menu_visibility(false);
    task_running_ = true;
    toggle_icon_to_stop();
}

void MainWindow::task_stopped(const QString& msg)
{
    // An empty message from the worker falls back to the standard stopped text.
    show_msg(msg.isEmpty() ? QString(task_stopped_text) : msg);
    task_running_ = false;
    toggle_icon_to_start();
    set_menu_visibility(true);
}

void MainWindow::toggle_icon_to_stop()
{
    const QIcon icon(":/icon/version3/stop.png");
    ui->toggle_btn->setIcon(icon);
    ui->toggle_btn->setToolTip("停止");
    // The language and source selectors are locked while a task runs and unlocked in
    // toggle_icon_to_start. Each of these two functions also emits task_running_changed.
    for (QWidget* w : {ui->lang_combo_, ui->sound_src_})
        w->setEnabled(false);
    emit task_running_changed(true);
}

void MainWindow::toggle_icon_to_start()
{
    const QIcon icon(":/icon/version3/start.png");
    ui->toggle_btn->setIcon(icon);
    ui->toggle_btn->setToolTip("开始语音翻译");
    for (QWidget* w : {ui->lang_combo_, ui->sound_src_})
        w->setEnabled(true);
    emit task_running_changed(false);
}
