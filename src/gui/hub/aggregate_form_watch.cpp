// The hub's side of the interpretation watch (the watch itself is the program's): what the hub's
// navigation and its closing tell it, and whether the interpretation page is in sight.
#include "gui/hub/aggregate_form.h"

#include "core/worker/unseen_task_watch.h"
#include "ui_aggregate_form.h"

bool Aggregate_form::is_tongchuan_page_seen() const
{
    return isVisible() && ui->stackedWidget->currentIndex() == page_tongchuan;
}

// kind 1: the hub is being closed; kind 2: the strip is being closed; 0: anything else.
void Aggregate_form::detect_tc_status(int kind)
{
    watch_->detect(kind);
}

void Aggregate_form::declare_tc_status()
{
    watch_->declare();
}

void Aggregate_form::set_tc_watch_interval(int ms)
{
    watch_->set_interval(ms);
}

bool Aggregate_form::is_tc_watch_running() const
{
    return watch_->is_running();
}
