#pragma once
// Reading a history file (the sub_history.json format, as the export writes it) into the store.
#include "core/history/history_store.h"

#include <QString>

#include <cstddef>
#include <string>

struct History_import {
    std::size_t read = 0;   // sentences read from the file
    std::size_t added = 0;  // of those, the ones the history did not hold yet
    std::string error;      // why the file could not be read (whole); empty when it could
};

// Adds the sentences of the file at `path` to `store`. A file broken part way gives the sentences
// before the fault, with the error.
History_import import_history_file(Sub_history_store& store, const QString& path);
