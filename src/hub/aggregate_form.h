#pragma once
// The hub window: the settings and controls the subtitle strip reads and the operations it
// calls. For now it holds only the interpretation controls and the strip's appearance settings;
// the account pages, history and translation pages join it later under the same names.
#include <QWidget>

class Audio_worker_thr;
class MainWindow;
class QButtonGroup;

namespace Ui {
class Aggregate_form;
}

class Aggregate_form : public QWidget {
    Q_OBJECT
public:
    // A parent-less top-level window living as long as `subtitle_window`.
    Aggregate_form(Audio_worker_thr* worker, MainWindow* subtitle_window);
    ~Aggregate_form() override;

    // The subtitle window drives these widgets directly.
    Ui::Aggregate_form* ui;
    QButtonGroup* show_type_group_;   // ids 1 both lines, 2 source only, 3 translation only
    QButtonGroup* brightness_group_;  // light and dark background
    QButtonGroup* en_zh_mode_group_;
    QButtonGroup* jp_zh_mode_group_;

    // Interpretation watch: stops a task nobody can see.
    void declare_tc_status();
    void detect_tc_status(int kind);

    void set_toggle_subtitle_frame_checkbox_without_slot(bool checked);
    void on_subtitle_window_hidden();

    // Subtitle history on the interpretation page.
    void render_sub_history();
    void show_latest_subtitles();

    // Whether the floating launcher is on screen (there is no launcher yet).
    bool is_floating_window_visible() const;

private slots:
    void toggle_subtitle_frame(int state);

private:
    Audio_worker_thr* worker_;
    MainWindow* subtitle_window_;
};
