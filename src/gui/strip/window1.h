#pragma once
// The subtitle strip: a frameless, translucent, always-on-top window docked above the bottom of
// the screen. It shows the live subtitle in two lines (source above, translation below), carries
// a small menu for starting and stopping interpretation, and owns the worker and the hub.
#include "core/worker/audio_worker.h"
#include "platform/secret_store.h"
#include "core/account/user_token_storage.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

class Aggregate_form;
class QSettings;
class QSpacerItem;
class QTimer;
class QWidget;
class Web_login;

namespace Ui {
class Subtitle_window;
}
namespace platform {
class Web_view_factory;
}

class MainWindow : public QDialog {
    Q_OBJECT
public:
    // `audio` is the sound server the worker captures from (null: the desktop's). `data_dir` is
    // the per-user data folder holding settings/mainwindow.ini and the subtitle history; when it
    // is empty nothing is read or written. `secrets` keeps the user token (null: the desktop's
    // secret store).
    explicit MainWindow(std::shared_ptr<platform::Audio_system> audio = nullptr,
                        const QString& data_dir = default_data_dir(),
                        std::shared_ptr<platform::Secret_store> secrets = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString default_data_dir();

    void read_settings();
    void write_settings();
    void write_loggout_settings();
    QString settings_path() const { return settings_path_; }

    Audio_worker_thr& worker() { return worker_; }
    Aggregate_form* hub() const { return hub_; }
    Ui::Subtitle_window* ui;

    bool is_task_running() const { return task_running_; }
    bool is_logged_in() const;
    int auth_code_countdown() const { return countdown_; }
    Web_login* web_login() const { return web_login_; }
    // The browser of the web login dialogs opened from now on (default: the desktop's).
    void use_web_views(std::shared_ptr<platform::Web_view_factory> views) { web_views_ = std::move(views); }
    bool is_menu_visible() const { return menu_visible_; }
    QRect get_screen_rect() const { return screen_rect_; }

    // A later start of the program asked for it: the strip comes back (un-minimised, shown even
    // if it was closed while the hub stayed open) above other windows, and so does the hub if it
    // is open.
    void bring_to_front();

    // Called by the hub around a screen capture; the screenshot translation will use them.
    void hide_before_screen_capture();
    void show_after_screen_capture();

public slots:
    void toggle_btn_clicked();
    void show_msg(const QString& msg);
    void show_subtitle(QList<QString> subtitle_pair);
    void task_stopped(const QString& msg);
    void minimize_window();
    void toggle_menu();
    void set_menu_visibility(bool show);
    void show_login_and_setting();
    void change_background_opacity(int value);
    void toggle_brightness(bool light_checked);
    void toggle_subtitle_show_type(int id, bool checked);
    void change_subtitle_font_size(int value);

    // Login and settings panel (the widgets live in the hub).
    void send_auth_code();
    void login();
    void show_login_err(const QString& err);
    void login_err(const QString& err);
    void login_succ(const QString& user_name, float left_money, bool is_vip);
    void send_auth_code_err(const QString& err);
    void update_btn_get_auth_code();
    void logout();
    void logouted();
    void btn_weixin_clicked();
    void btn_qq_clicked();
    void web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token);
    void switched_trans_type_radio(int id);
    void radio_continuous_mode_toggled(bool continuous_mode_checked);
    void switched_trans_lang(int id, bool checked);
    void set_quota_msg(const QString& quota_msg);
    void fetch_quota();
    void no_audio_timeout_changed(int index);
    void show_updating(const QString& version, const QString& installer_url, bool required);
    void sound_src_activated(int index);
    void lang_combo_current_index_changed(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place_on_screen();
    void init_lines_layout();
    // Sizes the two lines to their text and the strip to the font size and show type.
    void arrange_lines();
    void set_label_point_size(int size);
    std::string get_lang() const;
    void toggle_icon_to_start();
    void toggle_icon_to_stop();
    bool starts_native_move_or_resize(const QPoint& global_pos, const QPoint& local_pos);
    bool over_control(const QPoint& pos, int margin, bool always_include_window_buttons) const;
    void show_web_login();
    void show_logged_in(const QString& user_name);
    void show_logged_out();

    Audio_worker_thr worker_;
    QWidget* background_ = nullptr;
    Aggregate_form* hub_ = nullptr;

    QString settings_path_;
    User_token_storage token_storage_;
    int countdown_ = 0;
    QTimer* code_timer_ = nullptr;
    Web_login* web_login_ = nullptr;
    std::shared_ptr<platform::Web_view_factory> web_views_;
    QPoint drag_offset_;
    bool drag_allowed_ = false;
    bool task_running_ = false;
    bool menu_visible_ = true;
    QSpacerItem* top_gap_ = nullptr;
    QSpacerItem* middle_gap_ = nullptr;
    QSpacerItem* bottom_gap_ = nullptr;
    QRect screen_rect_;
    std::string mode_;
};
