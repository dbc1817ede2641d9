#include "core/config/settings_values.h"

#include <QSettings>
#include <QVariant>

bool settings_bool(const QSettings& settings, const QString& key, bool fallback)
{
    const QVariant v = settings.value(key);
    if (v.type() == QVariant::Bool)
        return v.toBool();
    if (v.type() != QVariant::String)
        return fallback;
    const QString s = v.toString().trimmed().toLower();
    if (s == "true" || s == "1")
        return true;
    if (s == "false" || s == "0")
        return false;
    return fallback;
}

int settings_int(const QSettings& settings, const QString& key, int fallback, int min, int max)
{
    const QVariant v = settings.value(key);
    if (v.type() != QVariant::Int && v.type() != QVariant::String && v.type() != QVariant::LongLong)
        return fallback;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok || n < min || n > max)
        return fallback;
    return n;
}

QString settings_string(const QSettings& settings, const QString& key, const QString& fallback)
{
    const QVariant v = settings.value(key);
    return v.type() == QVariant::String ? v.toString() : fallback;
}
