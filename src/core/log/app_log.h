#pragma once
#include <QString>

// Points every logger at <data_dir>/log/vostel-subtitle.log (at most 5000000 bytes), creating
// the folder. An empty data_dir leaves the library's defaults. Returns the log file path, or
// an empty string when none was set.
QString configure_log_file(const QString& data_dir);
