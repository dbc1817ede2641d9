#pragma once
// Typed reads from the settings file that fall back to a default when the stored value is
// missing or of the wrong type, so a damaged file never turns into odd settings.
#include <QString>

class QSettings;

bool settings_bool(const QSettings& settings, const QString& key, bool fallback);
int settings_int(const QSettings& settings, const QString& key, int fallback, int min, int max);
QString settings_string(const QSettings& settings, const QString& key, const QString& fallback);
