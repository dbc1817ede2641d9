#pragma once
// Self-update controller: runs the maintenance tool beside the executable in the background.
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace QtAutoUpdater {

class UpdateController : public QObject {
    Q_OBJECT
public:
    enum DisplayLevel { AutomaticLevel = 0, ExitLevel = 1, InfoLevel = 2, ExtendedInfoLevel = 3,
                        ProgressLevel = 4, AskLevel = 5 };

    UpdateController(const QString& maintenance_tool_path, QObject* parent);

    void setRunAsAdmin(bool run_as_admin, bool user_editable);
    void set_run_arguments(const QStringList& args);

    // Starts a background check: launches the tool with the run arguments when it exists,
    // otherwise logs one line and does nothing. Returns whether the tool was launched.
    bool start(DisplayLevel level);

    QString tool_path() const { return tool_path_; }
    QStringList run_arguments() const { return args_; }
    bool run_as_admin() const { return run_as_admin_; }

private:
    QString tool_path_;
    QStringList args_;
    bool run_as_admin_ = false;
    bool user_editable_ = true;
    QProcess* process_ = nullptr;
};

}  // namespace QtAutoUpdater
