/*
 * Keeps the application's settings in an INI file through QSettings, driven by one table row per
 * key giving its file name, type, default and, for integers, its range. Values live in values_
 * indexed by the key's enum value, and has_value_ records whether a key was found in the file or
 * set since. read passes every row through a type-specific reader and then set; set rejects a
 * QVariant of the wrong type, clamps integers and emits changed only when the stored value really
 * changes. write stores all keys or a chosen few, then makes the file and its folder private.
 */
#include "core/config/app_settings.h"

#include "core/config/settings_values.h"
#include "core/log/private_files.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <easylogging++.h>

namespace {

// The type picks the settings_* reader in read and the only QVariant type that set accepts.
enum class Type { boolean, integer, text };

struct Key_row {
    App_settings::Key key;
    const char* name;
    Type type;
    QVariant fallback;
    // min and max matter only for integer rows; other rows leave them at 0.
    int min = 0;
    int max = 0;
};

using K = App_settings::Key;

// The file's keys. The groups keep the names of the windows that once wrote them, so files of
// every earlier version load unchanged.
const std::array<Key_row, App_settings::key_count> rows{{
    {K::user_name, "audio_worker_thr/user_name", Type::text, QString()},
    {K::token, "audio_worker_thr/token", Type::text, QString()},
    {K::vip, "audio_worker_thr/vip", Type::boolean, false},
    {K::token_in_secret_store, "audio_worker_thr/token_in_secret_store", Type::boolean, false},
    {K::light_background, "setting_form/light_background", Type::boolean, true},
    {K::background_opacity, "setting_form/background_opacity", Type::integer, 50, 0, 100},
    {K::show_type_id, "setting_form/show_type_id", Type::integer, 1, 1, 3},
    {K::en_zh_continuous, "setting_form/en_zh_continuous", Type::boolean, false},
    {K::jp_zh_continuous, "setting_form/jp_zh_continuous", Type::boolean, false},
    {K::lang_id, "setting_form/lang_id", Type::integer, 1, 0, 3},
    {K::sub_font_size, "setting_form/sub_font_size", Type::integer, 25, App_settings::min_font_size,
     App_settings::max_font_size},
    {K::no_audio_timeout_index, "setting_form/no_audio_timeout_index", Type::integer, 1, 0,
     int(App_settings::no_audio_timeout_choices.size()) - 1},
    {K::sound_src_index, "setting_form/sound_src_index", Type::integer, 0, 0, 1},
    {K::install_select_hook, "text_trans/install_select_hook", Type::boolean, false},
    {K::strip_places, "subtitle_window/places", Type::text, QString()},
}};

const Key_row& row(K key)
{
    // Indexes by enum value, which holds only because the table lists the keys in enum order, as
    // the constructor asserts.
    return rows[static_cast<std::size_t>(key)];
}

}  // namespace

App_settings::App_settings(QString path, QObject* parent) : QObject(parent), path_(std::move(path))
{
    // Queued connections and signal spies carry the key.
    qRegisterMetaType<App_settings::Key>();
    // Every value starts at its row's fallback, so a file-less instance reads as defaults; the
    // order check runs in debug builds only.
    for (int i = 0; i < key_count; ++i) {
        Q_ASSERT(static_cast<int>(rows[std::size_t(i)].key) == i);
        values_[std::size_t(i)] = rows[std::size_t(i)].fallback;
    }
}

QString App_settings::name(Key key)
{
    // The INI name includes its group, such as setting_form/lang_id.
    return QString::fromLatin1(row(key).name);
}

void App_settings::read()
{
    // Without a file nothing is stored: every value keeps its default.
    if (path_.isEmpty())
        return;
    // An existing file is made private before reading; reading does not create one.
    if (QFileInfo::exists(path_))
        make_private_file(path_);
    const QSettings file(path_, QSettings::IniFormat);
    for (const Key_row& r : rows) {
        const QString key = QString::fromLatin1(r.name);
        switch (r.type) {
        case Type::boolean: set(r.key, settings_bool(file, key, r.fallback.toBool())); break;
        // An out-of-range integer ends up within the row's range, since set clamps it again: a
        // background opacity of 150 is stored as 100.
        case Type::integer: set(r.key, settings_int(file, key, r.fallback.toInt(), r.min, r.max)); break;
        case Type::text: set(r.key, settings_string(file, key, r.fallback.toString())); break;
        }
        // This runs after set, which marks every key as present, so it restores whether the file
        // really held the key.
        has_value_[std::size_t(index(r.key))] = file.contains(key);
    }
}

bool App_settings::write(std::initializer_list<Key> keys)
{
    if (path_.isEmpty())
        return true;
    {
        QSettings file(path_, QSettings::IniFormat);
        const auto write_one = [&](Key key) { file.setValue(name(key), values_[std::size_t(index(key))]); };
        // An empty list writes every key.
        if (keys.size() == 0) {
            for (const Key_row& r : rows)
                write_one(r.key);
        } else {
            std::for_each(keys.begin(), keys.end(), write_one);
        }
        // sync flushes before the permissions are tightened and before status is read, so a failed
        // write shows up in status.
        file.sync();
        make_private_dir(QFileInfo(path_).absolutePath());
        make_private_file(path_);
        if (file.status() != QSettings::NoError) {
            LOG(ERROR) << "can not write settings to " << path_.toStdString();
            return false;
        }
    }
    return true;
}

// The account keys and the strip places survive; every other key goes back to its default, each
// change emitting changed.
void App_settings::reset_preferences()
{
    for (const Key_row& r : rows) {
        switch (r.key) {
        case K::user_name:
        case K::token:
        case K::vip:
        case K::token_in_secret_store:
        case K::strip_places: break;
        default: set(r.key, r.fallback);
        }
    }
}

std::optional<bool> App_settings::token_in_secret_store() const
{
    // nullopt means neither the file nor a setter gave the flag; the token storage then decides by
    // whether a token key exists.
    if (!has_value(Key::token_in_secret_store))
        return std::nullopt;
    return flag(Key::token_in_secret_store);
}

std::optional<bool> App_settings::continuous_mode(int lang_id) const
{
    // lang_id 1 selects the English mode and 3 the Japanese one; 0 and 2 have no continuous mode.
    switch (lang_id) {
    case 1: return en_zh_continuous();
    case 3: return jp_zh_continuous();
    default: return std::nullopt;
    }
}

void App_settings::set(Key key, const QVariant& value)
{
    const Key_row& r = row(key);
    QVariant v;
    switch (r.type) {
    case Type::boolean:
        // A value of the wrong type is dropped silently: nothing is stored, has_value_ is
        // unchanged and no signal is sent, so set(K::vip, 1) does nothing.
        if (value.type() != QVariant::Bool)
            return;
        v = value;
        break;
    case Type::integer:
        if (value.type() != QVariant::Int)
            return;
        // For example show_type_id 7 is stored as 3.
        v = std::clamp(value.toInt(), r.min, r.max);
        break;
    case Type::text:
        if (value.type() != QVariant::String)
            return;
        v = value;
        break;
    }
    // The key counts as present even when the new value equals the old one.
    has_value_[std::size_t(index(key))] = true;
    QVariant& current = values_[std::size_t(index(key))];
    // An equal value returns here, so listeners hear only real changes.
    if (current == v)
        return;
    current = v;
    emit changed(key);
}
