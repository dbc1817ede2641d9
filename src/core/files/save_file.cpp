#include "core/files/save_file.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

// Qt 5 says "Unknown error" both for a cut-short write and for a temporary file it could not
// create; the system's own reason is still in errno then.
std::string write_error(const QSaveFile& file)
{
    const int sys_error = errno;
    return sys_error != 0 ? std::strerror(sys_error) : file.errorString().toStdString();
}

}  // namespace

std::string save_file_atomically(const QString& path, const std::string& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return write_error(file);
    if (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions))
        return write_error(file);
    // Flushed here because Qt 5's commit() drops an error of its own final flush and would
    // rename a cut-short file over the good one. An uncommitted QSaveFile removes its
    // temporary file when destroyed.
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush() || !file.commit())
        return write_error(file);
    return {};
}
