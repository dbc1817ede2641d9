#pragma once
// Replacing a file whole or not at all.
#include <QFileDevice>
#include <QString>

#include <string>

// Writes `bytes` to `path` beside the old file and renames it over that, so a crash or a full
// disk mid-write leaves the previous content whole. Returns an empty string on success, else the
// reason it failed. Non-empty `permissions` are the new file's, whatever the old one had.
std::string save_file_atomically(const QString& path, const std::string& bytes,
                                 QFileDevice::Permissions permissions = {});
