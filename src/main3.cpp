#include "app_log.h"
#include "app_shutdown.h"
#include "global_conf.h"
#include "net/ssl_context.h"
#include "platform/termination_signals.h"
#include "platform/update_controller.h"
#include "window1.h"

#include <QApplication>
#include <QStandardPaths>
#include <easylogging++.h>

int main(int argc, char** argv)
{
    QApplication::setStyle("Fusion");
    // The web login's browser (loaded when that dialog first opens) draws through OpenGL
    // contexts shared with the widgets; sharing can only be switched on before the application.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Logging out of the desktop, `kill` or Ctrl+C end the event loop like closing the window, so
    // the shut-down below saves everything; a second one while it runs ends the program at once.
    Termination_signals termination;
    QObject::connect(&termination, &Termination_signals::received, &app, [](int signal_number) {
        LOG(INFO) << "signal " << signal_number << ", shutting down";
        QCoreApplication::quit();
    });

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
