#pragma once
// The hub: the application's main window, with a navigation column on the left and a stack of
// pages on the right (login, user, interpretation settings, help, screenshot translation, text
// translation, interpretation with its history). The application object builds it the first
// time it is opened and hands it the worker, the settings, the history, the interpretation watch
// and the strip and launcher as plain windows; everything the hub shows is read from those when
// it is built, so nothing it would have heard before is missing. The application hears the hub's
// account controls through the signals below and changes what the hub shows through named
// operations, never through the hub's widgets. The hub shows the settings and changes them
// through the settings object, and keeps the navigation and the logged-in state it is told.
#include "core/config/app_settings.h"
#include "core/history/history_store.h"
#include "core/history/sub_history_pager.h"

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class Audio_worker_thr;
class Unseen_task_watch;
class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QScrollBar;
class Hub_test_access;
class Screenshot_page;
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

    // The program's other top-level windows, which the hub shows, hides and watches.
    struct Peers {
        QWidget* strip = nullptr;
        QWidget* launcher = nullptr;
    };

    // What the hub shows and changes; all of it outlives the hub.
    struct Services {
        Audio_worker_thr* worker = nullptr;
        App_settings* settings = nullptr;
        // The history, opened by the call; asked for when the interpretation page first shows
        // it (or export, import, finding need it), so the hub's first opening waits for no
        // database.
        std::function<Sub_history_store&()> history;
        Unseen_task_watch* watch = nullptr;
        // The per-user data folder (named on the help page), empty for none.
        QString data_dir;
    };

    // A parent-less top-level window.
    Aggregate_form(Services services, Peers peers);
    ~Aggregate_form() override;

    // Shows the window; on the user page the quota is asked for again.
    void show();
    // The login or the user page, with the account button marked as the current one.
    void show_account_page(Page page);

    // Login and user pages.
    bool is_logged_in() const { return logged_in_; }
    QString user_name() const;
    QString login_phone() const;
    QString login_auth_code() const;
    // Shows `err` on the login page if that page is on screen; false when it is not, and the
    // caller says it elsewhere.
    bool show_login_error(const QString& err);
    // The login button waits for the answer; the page's message is cleared.
    void begin_login();
    // The code button is locked for `seconds` and shows what is left; the page's message is
    // cleared. The caller's timer counts down through show_code_countdown.
    void start_code_countdown(int seconds);
    void show_code_countdown(int seconds_left);
    void end_code_countdown();
    // Logged in as `user_name`: the user page with the name, the green account icon, the login
    // page ready for the next time.
    void show_logged_in(const QString& user_name);
    // Logged out: name, quota and code emptied, the grey account icon, the login button free.
    // The page stays; the caller picks it with show_account_page.
    void show_logged_out();
    void show_quota(const QString& quota_msg);

    // The interpretation page's start button and selectors while a task runs or not.
    void show_task_running(bool running);

    // The settings' values on the pages (when built; later changes follow by themselves).
    void show_settings();

    // Interpretation watch: a task nobody can see keeps costing the user's minutes.
    void detect_tc_status(int kind);
    void declare_tc_status();
    void set_tc_watch_interval(int ms);
    bool is_tc_watch_running() const;

    void set_toggle_subtitle_frame_checkbox_without_slot(bool checked);

    // Subtitle history on the interpretation page.
    void render_sub_history();
    void show_latest_subtitles();
    // A finished sentence has just been added to the history.
    void sentence_added();
    bool should_auto_scroll_subtitle_bar() const;
    Sub_history_store& sub_history() { return history(); }

    bool is_floating_window_visible() const;
    // The interpretation page is on screen.
    bool is_tongchuan_page_seen() const;

    // Selection translation: the text page's switch shows whether it is on; a selection the
    // popup sends here is shown on the text page with its translation.
    void show_selection_switch(bool on);
    void open_text_page_with(const QString& selection);
    // Why selection translation cannot be switched on, on the text page.
    void show_selection_unavailable(const QString& message);

    // The text page (translation, dictionary, pronunciation); the selection feature sends its
    // texts through it.
    Text_trans_page* text_trans_page() const { return text_trans_page_; }
    // The screenshot page, which shows a capture's outcome.
    Screenshot_page* screenshot_page() const { return screenshot_page_; }

signals:
    void fetch_quota();
    // The account controls.
    void send_auth_code_clicked();
    void login_clicked();
    void logout_clicked();
    void weixin_login_clicked();
    void qq_login_clicked();
    void toggle_task_clicked();
    // A capture may start: no picture is being translated.
    void screen_capture_wanted();
    void hidden();
    // The text page's switch for selection translation was flipped by the user.
    void selection_switch_flipped(bool on);

public slots:
    void need_to_login();
    // Screenshot translation from the page's button or the launcher: the hub and the strip hide,
    // the overlay grabs the screen, the confirmed region is translated on the page.
    void start_screen_capture();
    void show_floating_window();
    void close_floating_window();
    // The strip came on screen, left it, or was closed by the user.
    void strip_shown();
    void strip_hidden();
    void strip_closing();
    // The launcher's logo.
    void floating_window_btn_xy_clicked();

private slots:
    void btn_show_login_clicked();
    void btn_page_tongchuan_clicked();
    void btn_screenshot_page_clicked();
    void btn_page_text_trans_clicked();
    void btn_setting_clicked();
    void btn_instruction_clicked();
    void toggle_floating_window();
    void reset_setting();
    void subtitle_font_size_changed(int value);
    void lang_button_toggled(int id, bool checked);
    void toggle_subtitle_frame(int state);
    void pre_sub_page();
    void next_sub_page();
    void subtitle_scroll_range_changed(int min, int max);
    void subtitle_scroll_value_changed(int value);
    void find_in_sub_history(const QString& text);
    void export_sub_history();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The hub's own tests drive its widgets by name.
    friend class Hub_test_access;

    void adjust_font_size();
    void place_on_strip_screen();
    void init_signals_for_strip();
    void connect_settings();
    void setting_changed(App_settings::Key key);
    void init_navigation();
    void init_settings_page();
    void init_instruction_page();
    void init_links();
    void init_for_sub_history();
    void init_for_screenshot();
    void show_screenshot_page();
    void init_for_selection();
    void show_floating_window_button(bool launcher_shown);
    void mark_current_button(QPushButton* own_button);
    void select_page(QPushButton* own_button, int index);
    QScrollBar* sub_bar() const;
    Sub_history_store& history();
    // The history view has been on the interpretation page (it follows the history from then on).
    bool history_in_view() const { return sub_pager_ != nullptr; }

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
    bool logged_in_ = false;
    bool task_running_ = false;
    bool shown_before_ = false;
    bool constructed_ = false;  // the form leaves the stack on the interpretation page until then

    Audio_worker_thr* worker_;
    App_settings* settings_;
    Unseen_task_watch* watch_;
    QWidget* subtitle_window_;
    QWidget* floating_window_;
    Screenshot_page* screenshot_page_ = nullptr;
    QString data_dir_;
    Text_trans_page* text_trans_page_ = nullptr;
    // Slot language id × 2 + k holds the mode buttons the language selector shows; empty slots
    // are null.
    std::array<QAbstractButton*, 8> mode_button_slots_{};

    std::function<Sub_history_store&()> open_history_;
    Sub_history_store* sub_history_ = nullptr;
    std::unique_ptr<Sub_history_pager> sub_pager_;
    // While not empty, the history view shows the sentences containing it instead of a page.
    QString sub_history_filter_;
};
