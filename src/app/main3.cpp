#include "app/application.h"
#include "app/single_instance.h"
#include "app/startup_steps.h"
#include "app/update_controller.h"
#include "core/config/global_conf.h"
#include "core/log/app_log.h"
#include "core/net/ssl_context.h"
#include "gui/strip/window1.h"
#include "platform/termination_signals.h"
#include "platform/windows_without_opengl.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <easylogging++.h>

int main(int argc, char** argv)
{
    QApplication::setStyle("Fusion");
    // No OpenGL: neither shared contexts (the web login's browser draws in software instead) nor
    // OpenGL-picked windows, which would load OpenGL and its software rasteriser at every start.
    prefer_windows_without_opengl();
    QApplication app(argc, argv);
    // Logging out of the desktop, `kill` or Ctrl+C end the event loop like closing the window, so
    // the shut-down below saves everything; a second one while it runs ends the program at once.
    Termination_signals termination;
    QObject::connect(&termination, &Termination_signals::received, &app, [](int signal_number) {
        LOG(INFO) << "signal " << signal_number << ", shutting down";
        QCoreApplication::quit();
    });

    const QString data_dir = Application::default_data_dir();
    configure_log_file(data_dir);
    log_startup_step("application and log");
    // A second start on the same data folder brings the running program to the front and ends.
    Single_instance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), data_dir);
    switch (instance.claim()) {
    case Single_instance::Role::first:
        break;
    case Single_instance::Role::raised_other:
        LOG(INFO) << "already running; brought its windows to the front";
        return 0;
    case Single_instance::Role::other_not_answering:
        LOG(ERROR) << "already running, but it does not answer: " << instance.socket_path().toStdString();
        return 1;
    }
    log_startup_step("single instance");
    global::load_global_conf();
    log_startup_step("configuration");
    load_root_certificates();
    log_startup_step("certificates");

    Application application(desktop_services(), data_dir);
    log_startup_step("strip built");
    application.show();
    log_when_first_exposed(&application.strip(), "strip on screen");
    QObject::connect(&instance, &Single_instance::activation_requested, &application, &Application::bring_to_front);

    auto* updater = new QtAutoUpdater::UpdateController(QCoreApplication::applicationDirPath() + "/MaintenanceTool", &app);
    updater->setRunAsAdmin(false, true);
    updater->set_run_arguments({"--silentUpdate"});
    updater->start(QtAutoUpdater::UpdateController::ExitLevel);

    log_startup_step("updater");
    QTimer::singleShot(0, [] { log_startup_step("event loop"); });

    const int ret = app.exec();
    application.shut_down(ret);
    return ret;
}
