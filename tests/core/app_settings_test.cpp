/*
 * Checks App_settings against INI files in a temporary directory: files written as raw text are
 * read through read() and the getters, and writes made through setters and write() are checked on
 * disk with a plain QSettings. The cases cover defaults for bad values, clamping setters, change
 * signals, partial writes and file permissions.
 */
#include "core/config/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Key = App_settings::Key;

// Lets a table of cases compare any key through one QVariant; keys not listed give an invalid
// QVariant, which never equals an expected value.
QVariant value_of(const App_settings& s, Key key)
{
    switch (key) {
    case Key::sub_font_size: return s.sub_font_size();
    case Key::background_opacity: return s.background_opacity();
    case Key::show_type_id: return s.show_type_id();
    case Key::lang_id: return s.lang_id();
    case Key::no_audio_timeout_index: return s.no_audio_timeout_index();
    case Key::sound_src_index: return s.sound_src_index();
    case Key::light_background: return s.light_background();
    case Key::install_select_hook: return s.install_select_hook();
    default: return {};
    }
}

class App_settings_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path() + "/settings/mainwindow.ini"; }
    // Creates the settings subdirectory first, and truncates, so each write fully replaces the
    // previous content.
    void write_file(const QByteArray& content)
    {
        QDir(dir_.path()).mkpath("settings");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QTemporaryDir dir_;
};

TEST_F(App_settings_test, a_file_of_an_earlier_version_loads_unchanged)
{
    write_file("[audio_worker_thr]\nuser_name=\\x5c0\\x540f\ntoken=eyJ.tok\nvip=true\n"
               "[setting_form]\nlight_background=false\nbackground_opacity=70\nshow_type_id=3\n"
               "en_zh_continuous=true\njp_zh_continuous=false\nlang_id=3\nsub_font_size=30\n"
               "no_audio_timeout_index=4\nsound_src_index=1\n[text_trans]\ninstall_select_hook=true\n");
    App_settings s(path());
    s.read();
    EXPECT_EQ(s.token(), "eyJ.tok");
    EXPECT_TRUE(s.vip());
    EXPECT_FALSE(s.light_background());
    EXPECT_EQ(s.background_opacity(), 70);
    EXPECT_EQ(s.show_type_id(), 3);
    EXPECT_TRUE(s.en_zh_continuous());
    // The assertions pair id 1 with en_zh_continuous and id 3 with jp_zh_continuous; id 0 has no
    // continuous setting.
    EXPECT_EQ(s.continuous_mode(1), true);
    EXPECT_EQ(s.continuous_mode(3), false);
    EXPECT_EQ(s.continuous_mode(0), std::nullopt);
    EXPECT_EQ(s.lang_id(), 3);
    EXPECT_EQ(s.sub_font_size(), 30);
    // The stored index 4 is turned into 30 minutes rather than returned as an index.
    EXPECT_EQ(s.no_audio_timeout_minutes(), 30);
    EXPECT_EQ(s.sound_src_index(), 1);
    EXPECT_TRUE(s.install_select_hook());
    EXPECT_EQ(s.token_in_secret_store(), std::nullopt);
}

TEST_F(App_settings_test, values_outside_their_range_or_of_another_type_read_as_the_default)
{
    struct Case {
        const char* line;
        Key key;
        QVariant expected;
    };
    // Both 22 and 99 for the font size fall back to 25, so the accepted range excludes both; text
    // such as "abc", "maybe" or 2 in a number or boolean key also reads as the default.
    const Case cases[] = {
        {"[setting_form]\nsub_font_size=99", Key::sub_font_size, 25},
        {"[setting_form]\nsub_font_size=22", Key::sub_font_size, 25},
        {"[setting_form]\nbackground_opacity=-1", Key::background_opacity, 50},
        {"[setting_form]\nshow_type_id=0", Key::show_type_id, 1},
        {"[setting_form]\nlang_id=4", Key::lang_id, 1},
        {"[setting_form]\nno_audio_timeout_index=5", Key::no_audio_timeout_index, 1},
        {"[setting_form]\nsound_src_index=abc", Key::sound_src_index, 0},
        {"[setting_form]\nlight_background=maybe", Key::light_background, true},
        {"[text_trans]\ninstall_select_hook=2", Key::install_select_hook, false},
    };
    for (const Case& c : cases) {
        write_file(c.line);
        App_settings s(path());
        s.read();
        EXPECT_EQ(value_of(s, c.key), c.expected) << c.line;
    }
}

TEST_F(App_settings_test, written_values_read_back_and_the_file_is_private)
{
    {
        App_settings s(path());
        s.read();
        s.set_user_name("用户");
        s.set_token("t-1");
        s.set_vip(true);
        s.set_lang_id(2);
        s.set_sub_font_size(31);
        s.set_no_audio_timeout_index(0);
        s.set_install_select_hook(true);
        ASSERT_TRUE(s.write());
    }
    // Only group and other read bits and the group write bit are checked.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
    App_settings again(path());
    again.read();
    EXPECT_EQ(again.user_name(), "用户");
    EXPECT_EQ(again.token(), "t-1");
    EXPECT_TRUE(again.vip());
    EXPECT_EQ(again.lang_id(), 2);
    EXPECT_EQ(again.sub_font_size(), 31);
    EXPECT_EQ(again.no_audio_timeout_minutes(), 1);
    EXPECT_TRUE(again.install_select_hook());
    // Reading with a bare QSettings confirms the on-disk section/key layout, not just the round
    // trip.
    EXPECT_EQ(QSettings(path(), QSettings::IniFormat).value("setting_form/sub_font_size").toInt(), 31);
}

TEST_F(App_settings_test, writing_some_keys_leaves_the_others_as_stored)
{
    write_file("[setting_form]\nsub_font_size=28\n[audio_worker_thr]\nuser_name=a\ntoken=t\n");
    App_settings s(path());
    s.read();
    s.set_sub_font_size(24);
    s.set_user_name(QString());
    s.set_token(QString());
    // Only the listed keys are written: the font size changed in memory to 24 stays 28 in the
    // file, while the emptied name and token are stored as empty strings.
    ASSERT_TRUE(s.write({Key::user_name, Key::token}));
    const QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("setting_form/sub_font_size").toInt(), 28);
    EXPECT_EQ(file.value("audio_worker_thr/token").toString(), "");
    EXPECT_EQ(file.value("audio_worker_thr/user_name").toString(), "");
}

TEST_F(App_settings_test, a_change_is_announced_once_and_setters_clamp)
{
    App_settings s(path());
    QSignalSpy changed(&s, &App_settings::changed);
    // Setting the value already held emits nothing; 40 emits once, with the key as the argument,
    // and is clamped to max_font_size.
    s.set_sub_font_size(25);  // the default: nothing changes
    EXPECT_EQ(changed.count(), 0);
    s.set_sub_font_size(40);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<Key>(), Key::sub_font_size);
    EXPECT_EQ(s.sub_font_size(), App_settings::max_font_size);
    // Below the range the opacity is clamped to 0 rather than reset to the default.
    s.set_background_opacity(-5);
    EXPECT_EQ(s.background_opacity(), 0);
    s.reset_preferences();
    EXPECT_EQ(s.sub_font_size(), 25);
    EXPECT_EQ(s.background_opacity(), 50);
}

TEST(App_settings_without_a_file, keeps_defaults_and_writes_nothing)
{
    // Without a path, read() keeps the defaults and write() still reports success.
    App_settings s;
    s.read();
    s.set_token("t");
    EXPECT_TRUE(s.write());
    EXPECT_EQ(s.lang_id(), 1);
    EXPECT_EQ(s.sub_font_size(), 25);
    EXPECT_TRUE(s.light_background());
}

}  // namespace
