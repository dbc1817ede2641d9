#include "app_shutdown.h"

#include "window1.h"

#include <easylogging++.h>

void shut_down(MainWindow& window, int ret)
{
    // A task that does not stop in time does not hold up the exit: the stopped event loop and
    // the worker's destructor end it.
    window.worker().break_task();
    window.write_settings();
    window.worker().io_context().stop();
    LOG(INFO) << "after app.exec(), ret:" << ret;
}
