#include "app_log.h"
#include "app_shutdown.h"
#include "global_conf.h"
#include "net/ssl_context.h"
#include "platform/update_controller.h"
#include "window1.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);

    configure_log_file(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    global::load_global_conf();
    load_root_certificates();

    MainWindow w;
    w.show();

    auto* updater = new QtAutoUpdater::UpdateController(QCoreApplication::applicationDirPath() + "/MaintenanceTool", &app);
    updater->setRunAsAdmin(false, true);
    updater->set_run_arguments({"--silentUpdate"});
    updater->start(QtAutoUpdater::UpdateController::ExitLevel);

    const int ret = app.exec();
    shut_down(w, ret);
    return ret;
}
