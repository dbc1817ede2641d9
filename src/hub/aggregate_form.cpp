#include "hub/aggregate_form.h"

#include "ui_aggregate_form.h"
#include "window1.h"

#include <QButtonGroup>
#include <QSignalBlocker>

Aggregate_form::Aggregate_form(Audio_worker_thr* worker, MainWindow* subtitle_window)
    : QWidget(nullptr), ui(new Ui::Aggregate_form), worker_(worker), subtitle_window_(subtitle_window)
{
    ui->setupUi(this);

    show_type_group_ = new QButtonGroup(this);
    show_type_group_->addButton(ui->radio_show_text_trans_, 1);
    show_type_group_->addButton(ui->radio_show_text_, 2);
    show_type_group_->addButton(ui->radio_show_trans_, 3);

    brightness_group_ = new QButtonGroup(this);
    brightness_group_->addButton(ui->radio_dark_background_);
    brightness_group_->addButton(ui->radio_light_background_);

    en_zh_mode_group_ = new QButtonGroup(this);
    en_zh_mode_group_->addButton(ui->en_zh_continuous_);
    en_zh_mode_group_->addButton(ui->en_zh_noncontinuous_);
    jp_zh_mode_group_ = new QButtonGroup(this);
    jp_zh_mode_group_->addButton(ui->jp_zh_continuous_);
    jp_zh_mode_group_->addButton(ui->jp_zh_noncontinuous_);

    connect(ui->toggle_subtitle_frame_, &QCheckBox::stateChanged, this, &Aggregate_form::toggle_subtitle_frame);
}

Aggregate_form::~Aggregate_form()
{
    delete ui;
}

void Aggregate_form::declare_tc_status()
{
    // The interpretation watch comes with the hub's interpretation page.
}

void Aggregate_form::detect_tc_status(int)
{
    // The interpretation watch comes with the hub's interpretation page.
}

void Aggregate_form::set_toggle_subtitle_frame_checkbox_without_slot(bool checked)
{
    const QSignalBlocker blocker(ui->toggle_subtitle_frame_);
    ui->toggle_subtitle_frame_->setChecked(checked);
}

void Aggregate_form::on_subtitle_window_hidden()
{
    // Screen capture waits for this once the screenshot page exists.
}

void Aggregate_form::render_sub_history()
{
    // The subtitle history comes with the hub's interpretation page.
}

void Aggregate_form::show_latest_subtitles()
{
    // The subtitle history comes with the hub's interpretation page.
}

bool Aggregate_form::is_floating_window_visible() const
{
    return false;
}

void Aggregate_form::toggle_subtitle_frame(int state)
{
    if (state == Qt::Checked) {
        subtitle_window_->setWindowState(subtitle_window_->windowState() &
                                         ~(Qt::WindowMinimized | Qt::WindowMaximized));
        subtitle_window_->show();
        subtitle_window_->activateWindow();
    } else {
        subtitle_window_->hide();
    }
}
