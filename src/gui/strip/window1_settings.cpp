// The subtitle strip: following the settings it shows.
#include "gui/strip/window1.h"

#include "ui_subtitle_window.h"

#include <optional>

namespace {
const char* const greeting = "岚音同传为您服务";
}  // namespace

void MainWindow::setting_changed(App_settings::Key key)
{
    using Key = App_settings::Key;
    // Each key updates only the widget that shows it. Keys the strip does not show fall through to
    // default.
    switch (key) {
    case Key::lang_id:
        // The combo only moves when it differs from the setting, so a change made from the combo
        // itself is not applied twice.
        if (ui->lang_combo_->currentIndex() != settings_.lang_id())
            ui->lang_combo_->setCurrentIndex(settings_.lang_id());
        show_mode_notice();
        break;
    case Key::sound_src_index: ui->sound_src_->setCurrentIndex(settings_.sound_src_index()); break;
    case Key::en_zh_continuous:
    case Key::jp_zh_continuous:
        // During a task the notice is skipped, since the running task keeps the mode chosen when
        // it started.
        if (!task_running_)
            show_mode_notice();
        break;
    case Key::sub_font_size: change_subtitle_font_size(); break;
    case Key::show_type_id: apply_show_type(settings_.show_type_id()); break;
    case Key::light_background:
    case Key::background_opacity: change_background_opacity(); break;
    default: break;
    }
}

void MainWindow::show_mode_notice()
{
    // An empty result means the language has no continuous switch, so the greeting is shown.
    const std::optional<bool> continuous = settings_.continuous_mode(ui->lang_combo_->currentIndex());
    if (!continuous)
        show_msg(greeting);
    else if (*continuous)
        show_msg("当前处于连续模式,可在设置中更改");
    else
        show_msg("当前处于非连续模式,可在设置中更改");
}
