#pragma once
// Every setting the program keeps between runs, in settings/mainwindow.ini of the per-user data
// folder. One table (app_settings.cpp) gives each key its type, default and accepted range; a
// stored value that is missing, of the wrong type or out of range reads as the default. The
// values are read once at start and written when the program saves (login, logout, exit); the
// windows show them and change them through the setters, and whoever follows a value listens to
// its signal. Nothing else spells a key.
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <initializer_list>
#include <optional>

class App_settings : public QObject {
    Q_OBJECT
public:
    enum class Key {
        user_name,
        token,  // only while no secret store keeps it
        vip,
        token_in_secret_store,
        light_background,
        background_opacity,
        show_type_id,  // 1 both lines, 2 source only, 3 translation only
        en_zh_continuous,
        jp_zh_continuous,
        lang_id,  // 0 中英, 1 英中, 2 中日, 3 日中
        sub_font_size,
        no_audio_timeout_index,
        sound_src_index,  // 0 microphone, 1 what the computer plays
        install_select_hook,
        strip_places,  // where the strip was on each screen (core/placement/strip_places.h)
        count_
    };
    Q_ENUM(Key)
    static constexpr int key_count = static_cast<int>(Key::count_);

    static constexpr int min_font_size = 23;
    static constexpr int max_font_size = 32;
    // The silence timeout's choices, in minutes, by index.
    static constexpr std::array<int, 5> no_audio_timeout_choices{1, 5, 10, 20, 30};

    // `path` empty: nothing is read or written and every value keeps its default.
    explicit App_settings(QString path = {}, QObject* parent = nullptr);

    const QString& path() const { return path_; }
    // Reads every key of the file; values not in it, or not valid, take their defaults.
    void read();
    // Writes `keys` (all when empty) and makes the file private to the user. False when the file
    // could not be written.
    bool write(std::initializer_list<Key> keys = {});
    // Whether the key has a value of its own: the file held it when it was read, or a setter
    // gave it one since.
    bool has_value(Key key) const { return has_value_[std::size_t(index(key))]; }
    // Every value back to its default, except the account's and the strip's places.
    void reset_preferences();

    QString user_name() const { return values_[index(Key::user_name)].toString(); }
    QString token() const { return values_[index(Key::token)].toString(); }
    bool vip() const { return flag(Key::vip); }
    // Whether the last run handed the token to the secret store; none in files written before
    // that was noted.
    std::optional<bool> token_in_secret_store() const;
    bool light_background() const { return flag(Key::light_background); }
    int background_opacity() const { return number(Key::background_opacity); }
    int show_type_id() const { return number(Key::show_type_id); }
    bool en_zh_continuous() const { return flag(Key::en_zh_continuous); }
    bool jp_zh_continuous() const { return flag(Key::jp_zh_continuous); }
    // The continuous mode of a language (ids of lang_id); none for a language without the choice.
    std::optional<bool> continuous_mode(int lang_id) const;
    int lang_id() const { return number(Key::lang_id); }
    int sub_font_size() const { return number(Key::sub_font_size); }
    int no_audio_timeout_index() const { return number(Key::no_audio_timeout_index); }
    int no_audio_timeout_minutes() const { return no_audio_timeout_choices[std::size_t(no_audio_timeout_index())]; }
    int sound_src_index() const { return number(Key::sound_src_index); }
    bool install_select_hook() const { return flag(Key::install_select_hook); }
    QString strip_places() const { return values_[index(Key::strip_places)].toString(); }

    void set_user_name(const QString& v) { set(Key::user_name, v); }
    void set_token(const QString& v) { set(Key::token, v); }
    void set_vip(bool v) { set(Key::vip, v); }
    void set_token_in_secret_store(bool v) { set(Key::token_in_secret_store, v); }
    void set_light_background(bool v) { set(Key::light_background, v); }
    void set_background_opacity(int v) { set(Key::background_opacity, v); }
    void set_show_type_id(int v) { set(Key::show_type_id, v); }
    void set_en_zh_continuous(bool v) { set(Key::en_zh_continuous, v); }
    void set_jp_zh_continuous(bool v) { set(Key::jp_zh_continuous, v); }
    void set_lang_id(int v) { set(Key::lang_id, v); }
    void set_sub_font_size(int v) { set(Key::sub_font_size, v); }
    void set_no_audio_timeout_index(int v) { set(Key::no_audio_timeout_index, v); }
    void set_sound_src_index(int v) { set(Key::sound_src_index, v); }
    void set_install_select_hook(bool v) { set(Key::install_select_hook, v); }
    void set_strip_places(const QString& v) { set(Key::strip_places, v); }

    // The stored name of a key ("setting_form/sub_font_size"), for tests and messages.
    static QString name(Key key);

signals:
    // A value changed through a setter or a read; not emitted when it stays the same.
    void changed(App_settings::Key key);

private:
    static int index(Key key) { return static_cast<int>(key); }
    bool flag(Key key) const { return values_[index(key)].toBool(); }
    int number(Key key) const { return values_[index(key)].toInt(); }
    // Out-of-range numbers are clamped; a value of another type is ignored.
    void set(Key key, const QVariant& value);

    QString path_;
    std::array<QVariant, key_count> values_;
    std::array<bool, key_count> has_value_{};
};
