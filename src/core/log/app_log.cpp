#include "core/log/app_log.h"

#include "core/log/private_files.h"

#include <QDir>
#include <QFile>
#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP

QString configure_log_file(const QString& data_dir)
{
    if (data_dir.isEmpty())
        return {};
    make_private_dir(data_dir);
    QDir log_dir(data_dir + "/log");
    make_private_dir(log_dir.path());
    const QString file = log_dir.path() + "/vostel-subtitle.log";
    // Created here, before the library opens it, so that it is private from its first line on.
    QFile(file).open(QIODevice::Append);
    make_private_file(file);
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Filename, file.toStdString());
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::MaxLogFileSize, "5000000");
    return file;
}
