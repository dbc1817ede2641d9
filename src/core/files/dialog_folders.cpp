#include "core/files/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& last_folder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString dialog_folder(File_kind kind)
{
    const QString& last = last_folder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString standard = QStandardPaths::writableLocation(
        kind == File_kind::picture ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    // A dialog told to open a folder that is not there opens the working folder instead.
    if (!standard.isEmpty() && QFileInfo(standard).isDir())
        return standard;
    return QDir::homePath();
}

void remember_dialog_folder(const QString& chosen_file)
{
    if (!chosen_file.isEmpty())
        last_folder() = QFileInfo(chosen_file).absolutePath();
}

void forget_dialog_folder()
{
    last_folder().clear();
}

QString path_with_suffix(const QString& path, const QString& suffix)
{
    if (suffix.isEmpty() || path.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return path;
    // "notes." asks for a suffix as plainly as "notes" does.
    if (name.endsWith(QLatin1Char('.')))
        return path + suffix;
    // A leading dot starts a hidden file's name, not its suffix.
    if (name.indexOf(QLatin1Char('.'), 1) > 0)
        return path;
    return path + QLatin1Char('.') + suffix;
}
