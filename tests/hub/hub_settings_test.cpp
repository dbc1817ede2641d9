// The settings file: every key of the strip, the worker and the hub round-trips, and a damaged
// file gives the defaults.
#include "app/application.h"
#include "test_desktop.h"
#include "hub_fixture.h"

#include <QButtonGroup>

namespace {

struct Hub_state {
    bool light;
    int opacity;
    int show_type;
    bool en_zh_continuous;
    bool jp_zh_continuous;
    int lang;
    int font_size;
    int timeout_index;
    bool select_hook;
    int sound_src;  // 0 麦克风, 1 系统
};

const Hub_state defaults = {true, 50, 1, false, false, 1, 25, 1, false, 0};

Hub_state state_of(Aggregate_form* hub)
{
    Ui::Aggregate_form* h = Hub_test_access::ui(hub);
    return {h->radio_light_background_->isChecked(), h->background_opacity_slider_->value(),
            Hub_test_access::show_type_group(hub)->checkedId(), h->en_zh_continuous_->isChecked(), h->jp_zh_continuous_->isChecked(),
            Hub_test_access::lang_group(hub)->checkedId(), h->font_size_slider_->value(),
            h->combo_box_no_audio_timeout_->currentIndex(), h->toggle_sel_trans_->isChecked(),
            h->sound_src_->currentIndex()};
}

void set_state(Aggregate_form* hub, MainWindow* strip, const Hub_state& s)
{
    Ui::Aggregate_form* h = Hub_test_access::ui(hub);
    (s.light ? h->radio_light_background_ : h->radio_dark_background_)->setChecked(true);
    h->background_opacity_slider_->setValue(s.opacity);
    Hub_test_access::show_type_group(hub)->button(s.show_type)->setChecked(true);
    (s.en_zh_continuous ? h->en_zh_continuous_ : h->en_zh_noncontinuous_)->setChecked(true);
    (s.jp_zh_continuous ? h->jp_zh_continuous_ : h->jp_zh_noncontinuous_)->setChecked(true);
    Hub_test_access::lang_group(hub)->button(s.lang)->setChecked(true);
    h->font_size_slider_->setValue(s.font_size);
    h->combo_box_no_audio_timeout_->setCurrentIndex(s.timeout_index);
    h->toggle_sel_trans_->setChecked(s.select_hook);
    // Chosen on the strip, as a user would; the hub's selector follows.
    strip->ui->sound_src_->setCurrentIndex(s.sound_src);
    emit strip->ui->sound_src_->activated(s.sound_src);
}

void expect_state(Aggregate_form* hub, const Hub_state& e, const char* name)
{
    const Hub_state s = state_of(hub);
    EXPECT_EQ(s.light, e.light) << name;
    EXPECT_EQ(s.opacity, e.opacity) << name;
    EXPECT_EQ(s.show_type, e.show_type) << name;
    EXPECT_EQ(s.en_zh_continuous, e.en_zh_continuous) << name;
    EXPECT_EQ(s.jp_zh_continuous, e.jp_zh_continuous) << name;
    EXPECT_EQ(s.lang, e.lang) << name;
    EXPECT_EQ(s.font_size, e.font_size) << name;
    EXPECT_EQ(s.timeout_index, e.timeout_index) << name;
    EXPECT_EQ(s.select_hook, e.select_hook) << name;
    EXPECT_EQ(s.sound_src, e.sound_src) << name;
}

TEST_F(Hub_test, every_key_round_trips_through_the_file)
{
    struct Case {
        const char* name;
        Hub_state state;
    };
    const Case cases[] = {
        {"defaults", defaults},
        {"everything changed", {false, 85, 3, true, true, 3, 31, 4, true, 1}},
        {"other values", {true, 0, 2, false, true, 0, 23, 0, false, 0}},
        {"and again", {false, 100, 1, true, false, 2, 32, 3, true, 1}},
    };
    for (const Case& c : cases) {
        start();
        set_state(hub_, w_, c.state);
        app_->worker().account().set_user_token("stored-token");
        app_->worker().account().set_vip(true);
        app_->account().show_stored_login(true, "岚音测试");
        app_->write_settings();

        // The file holds the documented keys and types.
        QSettings file(settings_file(), QSettings::IniFormat);
        EXPECT_EQ(file.value("setting_form/background_opacity").toInt(), c.state.opacity) << c.name;
        EXPECT_EQ(file.value("setting_form/lang_id").toInt(), c.state.lang) << c.name;
        EXPECT_EQ(file.value("setting_form/light_background").toString(), c.state.light ? "true" : "false");
        EXPECT_EQ(file.value("text_trans/install_select_hook").toBool(), c.state.select_hook) << c.name;
        EXPECT_EQ(file.value("audio_worker_thr/user_name").toString(), "岚音测试");
        EXPECT_EQ(file.value("setting_form/sound_src_index").toInt(), c.state.sound_src) << c.name;

        start();
        expect_state(hub_, c.state, c.name);
        EXPECT_EQ(app_->worker().account().user_token(), "stored-token") << c.name;
        EXPECT_TRUE(app_->worker().account().is_vip()) << c.name;
        EXPECT_EQ(h_->user_name_->text(), "岚音测试") << c.name;
        // The strip and the worker took the restored values.
        EXPECT_EQ(w_->ui->lang_combo_->currentIndex(), c.state.lang) << c.name;
        EXPECT_EQ(w_->ui->subtitle_label->font().pointSize(), c.state.font_size) << c.name;
        EXPECT_EQ(w_->ui->sound_src_->currentIndex(), c.state.sound_src) << c.name;
        EXPECT_EQ(app_->worker().no_audio_timeout_minutes,
                  h_->combo_box_no_audio_timeout_->itemText(c.state.timeout_index).toInt())
            << c.name;
        EXPECT_EQ(w_->ui->subtitle_label_trans->isVisibleTo(w_), c.state.show_type != 2) << c.name;
        EXPECT_TRUE(w_->styleSheet().contains(QString("%1%2%)").arg(c.state.light ? "rgba(255,255,255," : "rgba(0,0,0,")
                                                  .arg(c.state.opacity)))
            << c.name;
    }
}

TEST_F(Hub_test, a_damaged_file_gives_the_defaults)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"binary garbage", QByteArray("\x00\xff\xfe[[[setting_form\n=\x01\x02\nlang_id", 30)},
        {"wrong types",
         "[setting_form]\nlight_background=maybe\nbackground_opacity=lots\nshow_type_id=@Variant(\\0\\0\\0\\x7f)\n"
         "en_zh_continuous=2\njp_zh_continuous=@Invalid()\nlang_id=1.5\nsub_font_size=@ByteArray(25)\n"
         "no_audio_timeout_index=true\nsound_src_index=system\n[text_trans]\ninstall_select_hook=sure\n"},
        {"out of range",
         "[setting_form]\nbackground_opacity=101\nshow_type_id=7\nlang_id=-1\nsub_font_size=99\n"
         "no_audio_timeout_index=5\nsound_src_index=2\n"},
        {"lists and empty values",
         "[setting_form]\nlight_background=\nbackground_opacity=1, 2\nshow_type_id=\nlang_id=3, 1\n"
         "sound_src_index=1, 1\n"},
        {"negative sound source", "[setting_form]\nsound_src_index=-1\n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        write_settings_file(c.content);
        start();
        expect_state(hub_, defaults, c.name);
        EXPECT_FALSE(app_->is_logged_in()) << c.name;
        EXPECT_EQ(w_->ui->sound_src_->currentIndex(), 0) << c.name;
        EXPECT_EQ(app_->worker().no_audio_timeout_minutes, 5) << c.name;
        // Written back, the file is whole again.
        app_->write_settings();
        start();
        expect_state(hub_, defaults, c.name);
    }
}

TEST_F(Hub_test, a_stored_mode_is_restored_without_a_notice_on_the_strip)
{
    write_settings_file("[setting_form]\nlang_id=3\njp_zh_continuous=false\nen_zh_continuous=true\n");
    start();
    EXPECT_TRUE(h_->jp_zh_noncontinuous_->isChecked());
    EXPECT_TRUE(h_->en_zh_continuous_->isChecked());
    EXPECT_EQ(w_->ui->lang_combo_->currentIndex(), 3);
    EXPECT_EQ(strip_line(), "岚音同传为您服务");
}

TEST(Hub_without_data_folder, runs_with_the_defaults_and_stores_nothing)
{
    point_services_at_closed_port();
    Application w(test_desktop(std::make_shared<platform::Fake_audio_system>(), std::make_shared<platform::Fake_secret_store>(true)), QString());
    expect_state((&w.hub()), defaults, "no data folder");
    EXPECT_EQ(Hub_test_access::ui((&w.hub()))->stackedWidget->currentIndex(), Aggregate_form::page_login);
    set_state(&w.hub(), &w.strip(), {false, 85, 3, true, true, 3, 31, 4, true, 1});
    w.write_settings();
    EXPECT_TRUE(w.settings().path().isEmpty());
    global::reset_global_conf();
}

}  // namespace
