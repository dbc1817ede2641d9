/*
 * Narrows folders and files to owner-only rights, creating folders first.
 */
#include "core/log/private_files.h"

#include <QDir>
#include <QFile>

bool make_private_dir(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // Reached for existing folders too, since mkpath succeeds on them.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void make_private_file(const QString& path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}
