/*
 * A single-shot timer stops an interpretation that nobody is watching. detect starts it when a
 * task runs and no window shows it, ignoring the window that is closing. declare stops it once
 * either view is visible. expired checks both views again before it stops the task.
 */
#include "core/worker/unseen_task_watch.h"

namespace {
const char* const unseen_task_stopped_text = "软件检测到您没有用同传, 为了节省您的费用, 已为您关闭同传";
}  // namespace

Unseen_task_watch::Unseen_task_watch(Probes probes, QObject* parent) : QObject(parent), probes_(std::move(probes))
{
    timer_.setSingleShot(true);
    timer_.setInterval(default_interval_ms);
    connect(&timer_, &QTimer::timeout, this, &Unseen_task_watch::expired);
}

void Unseen_task_watch::detect(int kind)
{
    // A running timer is left alone, so repeated calls do not push the deadline back.
    if (timer_.isActive())
        return;
    if (!probes_.task_running())
        return;
    // The window being closed still reports itself visible, so its probe is ignored for its own
    // kind.
    if (probes_.strip_visible() && kind != strip_closing)
        return;
    if (kind != hub_closing && probes_.hub_visible_on_interpretation_page())
        return;
    timer_.start();
}

void Unseen_task_watch::declare()
{
    if (probes_.strip_visible() || probes_.hub_visible_on_interpretation_page())
        timer_.stop();
}

void Unseen_task_watch::expired()
{
    // A view may have reappeared without declare being called, so visibility is checked again
    // before the task is stopped.
    if (!probes_.strip_visible() && !probes_.hub_visible_on_interpretation_page())
        probes_.stop_task(unseen_task_stopped_text);
}
