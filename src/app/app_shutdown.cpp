#include "app/app_shutdown.h"

#include "gui/hub/aggregate_form.h"
#include "gui/strip/window1.h"

#include <QCoreApplication>
#include <QEvent>

#include <easylogging++.h>

void shut_down(MainWindow& window, int ret)
{
    // A task that does not stop in time does not hold up the exit: the stopped event loop and
    // the worker's destructor end it.
    window.worker().break_task();
    // Sentences the worker handed over just before the task stopped are still queued for the
    // hub; they belong in the history written next.
    QCoreApplication::sendPostedEvents(window.hub(), QEvent::MetaCall);
    window.write_settings();
    window.worker().io_context().stop();
    LOG(INFO) << "after app.exec(), ret:" << ret;
}
