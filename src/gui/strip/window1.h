#pragma once
// The subtitle strip: a frameless, translucent, always-on-top window docked above the bottom of
// the screen. It shows the live subtitle in two lines (source above, translation below) and
// carries a small menu for starting and stopping interpretation. It is handed the worker and the
// settings; it follows the settings it shows (font size, background, show type, language) and
// tells the application object through its signals what the other windows need to know.
#include "core/config/app_settings.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <string>

class Audio_worker_thr;
class QSpacerItem;
class QWidget;

namespace Ui {
class Subtitle_window;
}

class MainWindow : public QDialog {
    Q_OBJECT
public:
    MainWindow(Audio_worker_thr& worker, App_settings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::Subtitle_window* ui;

    bool is_task_running() const { return task_running_; }
    bool is_menu_visible() const { return menu_visible_; }
    QRect get_screen_rect() const { return screen_rect_; }

    // The strip comes back (un-minimised, shown even if it was closed) above other windows.
    void bring_to_front();
    // While this says another window of the program is open, closing the strip only hides it.
    void set_other_windows_open(std::function<bool()> open) { other_windows_open_ = std::move(open); }
    // With a compositing manager the background has the chosen opacity; without one nothing
    // would blend it, so it is drawn opaque.
    void set_compositing(bool active);

signals:
    // The menu's settings button.
    void hub_wanted();
    void shown();
    void hidden();
    // Closed by the user (the window may stay open, hidden, see set_other_windows_open).
    void closing();
    void task_running_changed(bool running);
    // 退出 in the strip's menu: the program is to end.
    void quit_requested();

public slots:
    void toggle_btn_clicked();
    void show_msg(const QString& msg);
    void show_subtitle(QList<QString> subtitle_pair);
    void task_stopped(const QString& msg);
    void minimize_window();
    void toggle_menu();
    void set_menu_visibility(bool show);
    void show_updating(const QString& version, const QString& installer_url, bool required);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setting_changed(App_settings::Key key);
    void show_context_menu(const QPoint& pos);
    void show_mode_notice();
    void change_background_opacity();
    void change_subtitle_font_size();
    void apply_show_type(int id);
    // At its place on the screen it was last on, or docked at the bottom of its screen.
    void place_on_screen();
    // Where it is now becomes its place on this screen.
    void remember_place();
    void init_lines_layout();
    // Sizes the two lines to their text and the strip to the font size and show type.
    void arrange_lines();
    void set_label_point_size(int size);
    std::string get_lang() const;
    void toggle_icon_to_start();
    void toggle_icon_to_stop();
    bool starts_native_move_or_resize(const QPoint& global_pos, const QPoint& local_pos);
    bool over_control(const QPoint& pos, int margin, bool always_include_window_buttons) const;

    Audio_worker_thr& worker_;
    App_settings& settings_;
    QWidget* background_ = nullptr;
    std::function<bool()> other_windows_open_;
    bool compositing_ = true;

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
