// The interpretation watch. A running interpretation keeps consuming the user's minutes, so when
// neither the strip nor the hub's interpretation page is on screen for a while, the hub stops it.
#include "gui/hub/aggregate_form.h"

#include "core/worker/audio_worker.h"
#include "ui_aggregate_form.h"

#include <QTimer>

namespace {
const char* const unseen_task_stopped_text = "软件检测到您没有用同传, 为了节省您的费用, 已为您关闭同传";
}  // namespace

bool Aggregate_form::is_tongchuan_page_seen() const
{
    return isVisible() && ui->stackedWidget->currentIndex() == page_tongchuan;
}

// kind 1: the hub is being closed; kind 2: the strip is being closed; 0: anything else.
void Aggregate_form::detect_tc_status(int kind)
{
    if (tc_watch_timer_->isActive())
        return;
    if (!worker_->is_task_running())
        return;
    if (subtitle_window_->isVisible() && kind != 2)
        return;
    if (isVisible() && kind != 1 && ui->stackedWidget->currentIndex() == page_tongchuan)
        return;
    tc_watch_timer_->start();
}

void Aggregate_form::declare_tc_status()
{
    if (subtitle_window_->isVisible() || is_tongchuan_page_seen())
        tc_watch_timer_->stop();
}

void Aggregate_form::stop_tc()
{
    if (!subtitle_window_->isVisible() && !is_tongchuan_page_seen())
        worker_->post_break_task(unseen_task_stopped_text);
}

void Aggregate_form::set_tc_watch_interval(int ms)
{
    tc_watch_timer_->setInterval(ms);
}

bool Aggregate_form::is_tc_watch_running() const
{
    return tc_watch_timer_->isActive();
}
