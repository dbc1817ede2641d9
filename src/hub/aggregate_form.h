#pragma once
// The hub: the application's main window, with a navigation column on the left and a stack of
// pages on the right (login, user, interpretation settings, help, screenshot translation, text
// translation, interpretation with its history). The subtitle strip creates it, owns the worker
// and handles most of the account and settings widgets itself; the hub keeps the navigation,
// the settings page's own logic, the settings of its groups, the history and the watch that stops
// an interpretation nobody can see.
#include "hub/sub_history_pager.h"
#include "hub/subtitle_history.h"

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <array>

class Audio_worker_thr;
class MainWindow;
class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QScrollBar;
class QSettings;
class QTimer;
class Text_trans_page;

namespace Ui {
class Aggregate_form;
}

class Aggregate_form : public QMainWindow {
    Q_OBJECT
public:
    // Stack indexes of the pages.
    enum Page { page_login = 0, page_user_info, page_setting, page_instruction, page_screen_capture,
                page_text_trans, page_tongchuan };

    // A parent-less top-level window living as long as `subtitle_window`. `data_dir` is the
    // per-user data folder holding the history file; empty for none.
    Aggregate_form(Audio_worker_thr* worker, MainWindow* subtitle_window, const QString& data_dir);
    ~Aggregate_form() override;

    // The subtitle window drives many of these widgets directly.
    Ui::Aggregate_form* ui;
    QButtonGroup* lang_group_ = nullptr;        // ids 0 中英, 1 英中, 2 中日, 3 日中
    QButtonGroup* show_type_group_ = nullptr;   // ids 1 both lines, 2 source only, 3 translation only
    QButtonGroup* brightness_group_ = nullptr;  // 暗 and 亮
    QButtonGroup* zh_en_mode_group_ = nullptr;
    QButtonGroup* en_zh_mode_group_ = nullptr;
    QButtonGroup* zh_jp_mode_group_ = nullptr;
    QButtonGroup* jp_zh_mode_group_ = nullptr;
    // For btn_show_login_: green while a user is logged in, grey otherwise.
    QIcon logged_in_icon_;
    QIcon logged_out_icon_;

    // Shows the window; on the user page the quota is asked for again.
    void show();
    // The login or the user page, with the account button marked as the current one.
    void show_account_page(Page page);

    void read_settings(QSettings& settings);
    void write_settings(QSettings& settings);

    // Interpretation watch: a task nobody can see keeps costing the user's minutes.
    void detect_tc_status(int kind);
    void declare_tc_status();
    void set_tc_watch_interval(int ms);
    bool is_tc_watch_running() const;

    void set_toggle_subtitle_frame_checkbox_without_slot(bool checked);
    // Hook of the screen capture, which waits for the strip to be hidden before grabbing.
    void on_subtitle_window_hidden();

    // Subtitle history on the interpretation page.
    void render_sub_history();
    void show_latest_subtitles();
    bool should_auto_scroll_subtitle_bar() const;
    const Date_to_subtitle_info_queue& sub_history() const { return sub_history_; }

    // The floating launcher, created by the selection feature, is handed over here and placed at
    // the right edge of the strip's screen.
    void attach_floating_window(QWidget* launcher);
    bool is_floating_window_visible() const;

    // The text page (translation, dictionary, pronunciation); the selection feature sends its
    // texts through it.
    Text_trans_page* text_trans_page() const { return text_trans_page_; }

signals:
    void fetch_quota();

public slots:
    void need_to_login();
    // Mirrors of the strip's selectors.
    void switched_trans_lang(int id);
    void sound_src_activated(int index);
    void lang_combo_current_index_changed(int index);
    void show_floating_window();
    void close_floating_window();

private slots:
    void btn_show_login_clicked();
    void btn_page_tongchuan_clicked();
    void btn_screenshot_page_clicked();
    void btn_page_text_trans_clicked();
    void btn_setting_clicked();
    void btn_instruction_clicked();
    void toggle_floating_window();
    void floating_window_btn_xy_clicked();
    void show_subtitle_win();
    void reset_setting();
    void subtitle_font_size_changed(int value);
    void lang_button_toggled(int id, bool checked);
    void toggle_subtitle_frame(int state);
    void stop_tc();
    void show_sub_in_history(const QString& text, const QString& trans);
    void pre_sub_page();
    void next_sub_page();
    void subtitle_scroll_range_changed(int min, int max);
    void subtitle_scroll_value_changed(int value);
    void save_sub_history();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void adjust_font_size();
    void init_navigation();
    void init_settings_page();
    void init_links();
    void init_for_sub_history();
    void mark_current_button(QPushButton* own_button);
    void select_page(QPushButton* own_button, int index);
    bool is_tongchuan_page_seen() const;
    QScrollBar* sub_bar() const;

    Audio_worker_thr* worker_;
    MainWindow* subtitle_window_;
    QString data_dir_;
    QWidget* floating_window_ = nullptr;
    Text_trans_page* text_trans_page_ = nullptr;
    QTimer* tc_watch_timer_ = nullptr;
    // Slot language id × 2 + k holds the mode buttons the language selector shows; empty slots
    // are null.
    std::array<QAbstractButton*, 8> mode_button_slots_{};

    Date_to_subtitle_info_queue sub_history_;
    Sub_history_pager sub_pager_{sub_history_};
};
