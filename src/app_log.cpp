/*
 * Sends all easylogging++ loggers to a size-capped file under <data_dir>/log and returns its path.
 * An empty data folder changes nothing and returns empty.
 */
#include "app_log.h"

#include <QDir>
#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP

QString configure_log_file(const QString& data_dir)
{
    if (data_dir.isEmpty())
        return {};
    QDir log_dir(data_dir + "/log");
    log_dir.mkpath(".");
    const QString file = log_dir.path() + "/vostel-subtitle.log";
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Filename, file.toStdString());
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::MaxLogFileSize, "5000000");
    return file;
}
