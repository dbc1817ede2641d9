// The hub's interpretation settings page: its button groups, the language's mode buttons, reset,
// the font-size label, and the settings they show and change.
#include "gui/hub/aggregate_form.h"

#include "ui_aggregate_form.h"

#include <QButtonGroup>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace {

QButtonGroup* exclusive_group(QObject* parent, std::initializer_list<QAbstractButton*> buttons)
{
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    for (QAbstractButton* b : buttons)
        group->addButton(b);
    return group;
}

// Restores a language's mode pair. Checking the partner is the only way to clear a button of an
// exclusive group. A restored value is not a user's choice, so the strip is not told (it would
// replace its greeting with a mode notice at every start).
void restore_mode(QAbstractButton* continuous, QAbstractButton* noncontinuous, bool continuous_checked)
{
    const QSignalBlocker b1(continuous);
    const QSignalBlocker b2(noncontinuous);
    (continuous_checked ? continuous : noncontinuous)->setChecked(true);
}

}  // namespace

void Aggregate_form::init_settings_page()
{
    lang_group_ = new QButtonGroup(this);
    lang_group_->addButton(ui->radio_zh2en_, 0);
    lang_group_->addButton(ui->radio_en2zh_, 1);
    lang_group_->addButton(ui->radio_zh2ja_, 2);
    lang_group_->addButton(ui->radio_ja2zh_, 3);
    connect(lang_group_, &QButtonGroup::idToggled, this, &Aggregate_form::lang_button_toggled);

    // 日中 offers both modes, like 英中: its non-continuous button has the slot after its
    // continuous one, so only the chosen language's buttons are on screen.
    mode_button_slots_ = {nullptr,
                          ui->zh_en_noncontinuous_,
                          ui->en_zh_continuous_,
                          ui->en_zh_noncontinuous_,
                          nullptr,
                          ui->zh_jp_noncontinuous_,
                          ui->jp_zh_continuous_,
                          ui->jp_zh_noncontinuous_};

    zh_en_mode_group_ = exclusive_group(this, {ui->zh_en_continuous_, ui->zh_en_noncontinuous_});
    en_zh_mode_group_ = exclusive_group(this, {ui->en_zh_continuous_, ui->en_zh_noncontinuous_});
    zh_jp_mode_group_ = exclusive_group(this, {ui->zh_jp_continuous_, ui->zh_jp_noncontinuous_});
    jp_zh_mode_group_ = exclusive_group(this, {ui->jp_zh_continuous_, ui->jp_zh_noncontinuous_});
    ui->zh_en_noncontinuous_->setChecked(true);
    ui->en_zh_noncontinuous_->setChecked(true);
    ui->zh_jp_noncontinuous_->setChecked(true);
    ui->jp_zh_continuous_->setChecked(true);
    // Chinese speech has no continuous mode.
    ui->zh_en_continuous_->hide();
    ui->zh_jp_continuous_->hide();
    lang_button_toggled(1, true);

    show_type_group_ = new QButtonGroup(this);
    show_type_group_->addButton(ui->radio_show_text_trans_, 1);
    show_type_group_->addButton(ui->radio_show_text_, 2);
    show_type_group_->addButton(ui->radio_show_trans_, 3);
    brightness_group_ = exclusive_group(this, {ui->radio_dark_background_, ui->radio_light_background_});
    ui->radio_light_background_->setChecked(true);
    ui->background_opacity_slider_->setValue(50);

    connect(ui->btn_reset_, &QPushButton::clicked, this, &Aggregate_form::reset_setting);
    connect(ui->font_size_slider_, &QSlider::valueChanged, this, &Aggregate_form::subtitle_font_size_changed);
    subtitle_font_size_changed(ui->font_size_slider_->value());
}

void Aggregate_form::lang_button_toggled(int id, bool checked)
{
    if (!checked || id < 0 || id > 3)
        return;
    for (int i = 0; i < static_cast<int>(mode_button_slots_.size()); ++i)
        if (mode_button_slots_[i])
            mode_button_slots_[i]->setVisible(i == 2 * id || i == 2 * id + 1);
}

void Aggregate_form::subtitle_font_size_changed(int value)
{
    QLabel* label = ui->label_font_size_;
    label->setText(QString::number(value));
    const QSlider* slider = ui->font_size_slider_;
    const int min = slider->minimum();
    const int max = slider->maximum();
    if (max == min)
        return;
    const int w = ui->widget_font_size_->width();
    const int x = static_cast<int>(std::lround(static_cast<float>(w) / static_cast<float>(max - min) *
                                               static_cast<float>(value - min)));
    label->move(std::min(x, w - label->width()), 0);
}

void Aggregate_form::reset_setting()
{
    ui->radio_en2zh_->setChecked(true);
    ui->background_opacity_slider_->setValue(50);
    ui->radio_light_background_->setChecked(true);
    ui->radio_show_text_trans_->setChecked(true);
    ui->en_zh_noncontinuous_->setChecked(true);
    ui->jp_zh_noncontinuous_->setChecked(true);
    ui->font_size_slider_->setValue(25);
    ui->combo_box_no_audio_timeout_->setCurrentIndex(1);
}

void Aggregate_form::show_settings()
{
    const App_settings& v = *settings_;
    (v.light_background() ? ui->radio_light_background_ : ui->radio_dark_background_)->setChecked(true);
    ui->background_opacity_slider_->setValue(v.background_opacity());
    show_type_group_->button(v.show_type_id())->setChecked(true);
    restore_mode(ui->en_zh_continuous_, ui->en_zh_noncontinuous_, v.en_zh_continuous());
    restore_mode(ui->jp_zh_continuous_, ui->jp_zh_noncontinuous_, v.jp_zh_continuous());
    lang_group_->button(v.lang_id())->setChecked(true);
    ui->lang_combo_->setCurrentIndex(v.lang_id());
    ui->font_size_slider_->setValue(v.sub_font_size());
    ui->combo_box_no_audio_timeout_->setCurrentIndex(v.no_audio_timeout_index());
    ui->sound_src_->setCurrentIndex(v.sound_src_index());
    // The setting follows what selection translation really is (it is off when it could not be
    // switched on).
    show_selection_switch(v.install_select_hook());
}

// The pages change the settings; what another window changes (the strip's selectors) comes
// back through setting_changed.
void Aggregate_form::connect_settings()
{
    App_settings* s = settings_;
    connect(ui->radio_light_background_, &QRadioButton::toggled, s, &App_settings::set_light_background);
    connect(ui->background_opacity_slider_, &QSlider::valueChanged, s, &App_settings::set_background_opacity);
    connect(show_type_group_, &QButtonGroup::idToggled, s, [s](int id, bool checked) {
        if (checked)
            s->set_show_type_id(id);
    });
    connect(ui->en_zh_continuous_, &QRadioButton::toggled, s, &App_settings::set_en_zh_continuous);
    connect(ui->jp_zh_continuous_, &QRadioButton::toggled, s, &App_settings::set_jp_zh_continuous);
    connect(lang_group_, &QButtonGroup::idToggled, s, [s](int id, bool checked) {
        if (checked)
            s->set_lang_id(id);
    });
    connect(ui->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), s, &App_settings::set_lang_id);
    connect(ui->font_size_slider_, &QSlider::valueChanged, s, &App_settings::set_sub_font_size);
    connect(ui->combo_box_no_audio_timeout_, QOverload<int>::of(&QComboBox::currentIndexChanged), s,
            &App_settings::set_no_audio_timeout_index);
    // The two sound-source selectors mirror each other only on a user's choice.
    connect(ui->sound_src_, QOverload<int>::of(&QComboBox::activated), s, &App_settings::set_sound_src_index);
    connect(s, &App_settings::changed, this, &Aggregate_form::setting_changed);
}

void Aggregate_form::setting_changed(App_settings::Key key)
{
    switch (key) {
    case App_settings::Key::lang_id: {
        const int id = settings_->lang_id();
        if (lang_group_->checkedId() != id)
            lang_group_->button(id)->setChecked(true);
        // Only a real change, so the selectors do not echo each other.
        if (ui->lang_combo_->currentIndex() != id)
            ui->lang_combo_->setCurrentIndex(id);
        break;
    }
    case App_settings::Key::sound_src_index: ui->sound_src_->setCurrentIndex(settings_->sound_src_index()); break;
    default: break;
    }
}
