/*
 * Loads a history file's JSON and merges its sentences into the store, returning counts and any
 * read error.
 */
#include "core/history/history_import.h"

#include <QFile>

#include <exception>

History_import import_history_file(Sub_history_store& store, const QString& path)
{
    History_import result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString().toStdString();
        return result;
    }
    Date_to_subtitle_info_queue history;
    try {
        history.load_from_json(file.readAll());
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    // Reached after a parse error too, so whatever was loaded before it is still counted and
    // imported.
    result.read = history.total();
    result.added = store.import(history);
    return result;
}
