// The subtitle strip: the settings file and the selectors it shares with the hub.
#include "gui/strip/window1.h"

#include "gui/hub/aggregate_form.h"
#include "core/config/settings_values.h"
#include "ui_subtitle_window.h"

#include <QSettings>
#include <optional>
#include <easylogging++.h>

namespace {
const char* const user_name_key = "audio_worker_thr/user_name";
const char* const greeting = "岚音同传为您服务";
}  // namespace

void MainWindow::read_settings()
{
    // Without a data folder nothing is stored: an empty path reads no keys, so every control
    // takes its default.
    QSettings settings(settings_path_, QSettings::IniFormat);
    if (!settings_path_.isEmpty()) {
        User_token_storage::make_private(settings_path_);
        worker_.read_settings(settings);
        const QString token = token_storage_.restore(settings, QString::fromStdString(worker_.account().user_token()));
        worker_.account().set_user_token(token.toStdString());
    }
    hub_->read_settings(settings);

    if (!worker_.account().user_token().empty())
        show_logged_in(settings_string(settings, user_name_key, QString()));
    else
        show_logged_out();
}

void MainWindow::write_settings()
{
    if (settings_path_.isEmpty())
        return;
    QSettings settings(settings_path_, QSettings::IniFormat);
    settings.setValue(user_name_key, hub_->user_name());
    worker_.write_settings(settings);
    hub_->write_settings(settings);
    token_storage_.save(settings, QString::fromStdString(worker_.account().user_token()));
    settings.sync();
    User_token_storage::make_private(settings_path_);
    if (settings.status() == QSettings::AccessError)
        LOG(ERROR) << "can not write settings to " << settings_path_.toStdString();
}

void MainWindow::write_loggout_settings()
{
    token_storage_.forget();
    if (settings_path_.isEmpty())
        return;
    QSettings settings(settings_path_, QSettings::IniFormat);
    settings.beginGroup("audio_worker_thr");
    settings.setValue("user_name", QString());
    settings.setValue("token", QString());
    settings.setValue("vip", false);
    settings.endGroup();
    settings.sync();
    User_token_storage::make_private(settings_path_);
}

void MainWindow::switched_trans_lang(int id, bool checked)
{
    if (checked && ui->lang_combo_->currentIndex() != id)
        ui->lang_combo_->setCurrentIndex(id);
}

void MainWindow::lang_combo_current_index_changed(int index)
{
    if (ui->lang_combo_->currentIndex() != index)
        ui->lang_combo_->setCurrentIndex(index);
}

void MainWindow::sound_src_activated(int index)
{
    ui->sound_src_->setCurrentIndex(index);
}

void MainWindow::switched_trans_type_radio(int id)
{
    const std::optional<bool> continuous = hub_->continuous_mode(id);
    if (!continuous)
        show_msg(greeting);
    else if (*continuous)
        show_msg("当前处于连续模式,可在设置中更改");
    else
        show_msg("当前处于非连续模式,可在设置中更改");
}

void MainWindow::radio_continuous_mode_toggled(bool)
{
    if (!task_running_)
        switched_trans_type_radio(ui->lang_combo_->currentIndex());
}

void MainWindow::no_audio_timeout_changed(int index)
{
    worker_.no_audio_timeout_minutes = hub_->no_audio_timeout_minutes(index);
}
