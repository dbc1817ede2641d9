#include "app/application.h"
#include "app/command_line.h"
#include "app/desktop_session.h"
#include "app/qt_translations.h"
#include "app/single_instance.h"
#include "app/startup_steps.h"
#include "app/update_controller.h"
#include "core/config/global_conf.h"
#include "core/log/app_log.h"
#include "gui/strip/window1.h"
#include "gui/style/program_style.h"
#include "platform/termination_signals.h"
#include "platform/windows_without_opengl.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <easylogging++.h>

namespace {

void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before anything else: neither a display nor a running program is needed.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Command_line command_line = parse_command_line(args);
    const QString program_name = argc > 0 ? QString::fromLocal8Bit(argv[0]).section('/', -1) : QStringLiteral("lanyin");
    switch (command_line.kind) {
    case Command_line::Kind::help:
        print(stdout, usage_text(program_name));
        return 0;
    case Command_line::Kind::version:
        print(stdout, version_text());
        return 0;
    case Command_line::Kind::usage_error:
        print(stderr, command_line.error + QStringLiteral("\n\n") + usage_text(program_name));
        return 2;
    case Command_line::Kind::action:
        break;
    }

    // The windows need X11 (stay-on-top placement, reading the screen and the selection the
    // X11 way, the strip moving itself): on a Wayland desktop they run through XWayland, which
    // is also what Qt itself would pick without a Wayland plugin.
    const Session_facts session = session_facts_from_environment();
    const Desktop_session session_kind = detect_session(session);
    if (session_kind == Desktop_session::wayland)
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication::setStyle("Fusion");
    // No OpenGL: neither shared contexts (the web login's browser draws in software instead) nor
    // OpenGL-picked windows, which would load OpenGL and its software rasteriser at every start.
    prefer_windows_without_opengl();
    QApplication app(argc, argv);
    app.setStyleSheet(program_style_sheet());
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
    // A second start on the same data folder hands its action to the running program (a plain
    // start brings its windows to the front) and ends.
    Single_instance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), data_dir);
    switch (instance.claim(command_line.action)) {
    case Single_instance::Role::first:
        break;
    case Single_instance::Role::raised_other:
        if (command_line.action == Cli_action::start)
            LOG(INFO) << "already running; brought its windows to the front";
        else
            LOG(INFO) << "already running; handed over: " << request_line(command_line.action).trimmed().toStdString();
        return 0;
    case Single_instance::Role::other_not_answering:
        LOG(ERROR) << "already running, but it does not answer: " << instance.socket_path().toStdString();
        return 1;
    }
    log_startup_step("single instance");
    if (!install_qt_translations(app))
        LOG(INFO) << "Qt's Chinese translations are not installed; standard dialogs stay in English";
    global::load_global_conf();
    log_startup_step("configuration");
    // The TLS contexts and their roots are made by the first connection (on the worker's thread).

    LOG(INFO) << describe_session(session).toStdString();
    Desktop_services services = desktop_services(session_kind);
    LOG(INFO) << "desktop services: " << services.description.toStdString();
    Application application(std::move(services), data_dir);
    log_startup_step("strip built");
    application.show();
    log_when_first_exposed(&application.strip(), "strip on screen");
    QObject::connect(&instance, &Single_instance::action_requested, &application, &Application::perform);
    QObject::connect(&application, &Application::quit_requested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // This start's own action, once the strip is up (a plain start has done it by showing it).
    if (command_line.action != Cli_action::start)
        QTimer::singleShot(0, &application, [&application, action = command_line.action] { application.perform(action); });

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
