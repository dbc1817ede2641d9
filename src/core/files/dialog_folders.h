#pragma once
// Where the file dialogs open and what a chosen name becomes. Used on the GUI thread only.
#include <QString>

enum class File_kind { picture, document };

// The folder the user last chose a file in during this run, while it still exists; before that,
// the user's pictures or documents folder (the home folder when that does not exist).
QString dialog_folder(File_kind kind);
// Remembers the folder of a file the user chose in a dialog.
void remember_dialog_folder(const QString& chosen_file);
// Forgets it again (a test's fresh start).
void forget_dialog_folder();

// A file name the user gave without a suffix gets `suffix`, the one of the type chosen in the
// dialog (nothing when `suffix` is empty); a name with a suffix stays as it is.
QString path_with_suffix(const QString& path, const QString& suffix);
