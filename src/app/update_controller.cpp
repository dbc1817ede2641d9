#include "app/update_controller.h"

#include <QFileInfo>
#include <QProcess>
#include <easylogging++.h>

namespace QtAutoUpdater {

UpdateController::UpdateController(const QString& maintenance_tool_path, QObject* parent)
    : QObject(parent), tool_path_(maintenance_tool_path)
{
}

void UpdateController::setRunAsAdmin(bool run_as_admin, bool user_editable)
{
    run_as_admin_ = run_as_admin;
    user_editable_ = user_editable;
}

void UpdateController::set_run_arguments(const QStringList& args)
{
    args_ = args;
}

bool UpdateController::start(DisplayLevel)
{
    const QFileInfo tool(tool_path_);
    if (!tool.exists() || !tool.isExecutable()) {
        LOG(INFO) << "no maintenance tool at " << tool_path_.toStdString() << ", update check skipped";
        return false;
    }
    if (process_)
        return false;
    // Owned by the controller, so the tool keeps running while the application lives and is
    // not left a zombie when it ends.
    process_ = new QProcess(this);
    process_->setProgram(tool_path_);
    process_->setArguments(args_);
    process_->start();
    return true;
}

}  // namespace QtAutoUpdater
