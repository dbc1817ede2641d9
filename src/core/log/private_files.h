#pragma once
// The per-user data folder holds the subtitle history (transcripts of what the user listened
// to), the log and the settings: none of it is other users' business.
#include <QString>

// Creates `dir` with any missing parents and makes it readable by its owner only (0700), also
// when it already existed with wider rights. False when it cannot be created.
bool make_private_dir(const QString& dir);

// Makes an existing file readable and writable by its owner only (0600).
void make_private_file(const QString& path);
