#pragma once
// The application object: it creates the worker, the settings, the subtitle strip, the floating
// launcher, the selection translation, the history and the interpretation watch, hands each the
// services it needs and connects them. The hub and the capture flow are built the first time the
// hub is opened (or its pages are needed), since most starts never open it: everything the hub
// shows lives outside it and is read when it is built, and its connections are made then. The
// windows know nothing of each other; what one needs from another goes through the connections
// made here.
#include "app/command_line.h"
#include "app/desktop_services.h"
#include "core/account/user_token_storage.h"
#include "core/config/app_settings.h"

#include <QObject>
#include <QString>
#include <memory>

class Account_flow;
class Aggregate_form;
class Audio_worker_thr;
class Capture_flow;
class Floating_window;
class MainWindow;
class Select_hook;
class Selection_translation;
class Sub_history_store;
class Unseen_task_watch;

class Application : public QObject {
    Q_OBJECT
public:
    // `data_dir` is the per-user data folder holding settings/mainwindow.ini and the subtitle
    // history; when it is empty nothing is read or written.
    Application(Desktop_services services, const QString& data_dir);
    ~Application() override;

    static QString default_data_dir();

    // Shows the strip, the first window of every start.
    void show();
    // The hub above the other windows, un-minimised.
    void show_hub();
    // A later start of the program asked for it: the strip comes back (un-minimised, shown even
    // if it was closed while the hub stayed open) above other windows, and so does the hub if it
    // is open.
    void bring_to_front();

    // An action of the command line, this start's or a later one's.
    void perform(Cli_action action);

    // Writes every setting and the history; after a logout, only the emptied account.
    void write_settings();
    void write_logged_out_settings();
    // What the program does once its event loop has returned with `ret`, in this order: stop a
    // running interpretation task (waiting at most about a second), save the settings and the
    // history, stop the worker's event loop, and log the exit line.
    void shut_down(int ret);

    // A screen capture (the launcher's button, the command line): the result is shown on the
    // hub's screenshot page.
    void start_screen_capture();

    Audio_worker_thr& worker() { return *worker_; }
    App_settings& settings() { return settings_; }
    MainWindow& strip() { return *strip_; }
    // The hub, built now if it has not been (it is not shown by this).
    Aggregate_form& hub();
    // The hub if it has been built, else null.
    Aggregate_form* built_hub() const { return hub_.get(); }
    Floating_window& launcher() { return *launcher_; }
    // Built with the hub.
    Capture_flow& capture_flow();
    Account_flow& account() { return *account_; }
    Selection_translation& selection() { return *selection_; }
    Unseen_task_watch& watch() { return *watch_; }
    // The subtitle history, opened at its first use.
    Sub_history_store& history();
    bool is_history_open() const { return history_ != nullptr; }
    // Null where the desktop offers no selection hook.
    Select_hook* select_hook() { return select_hook_.get(); }
    bool is_logged_in() const;

signals:
    // 退出 from the strip's or the launcher's menu: the event loop is to end, after which
    // shut_down saves everything as at any other exit.
    void quit_requested();

protected:
    // The strip's moves and resizes: the launcher keeps clear of it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_hub();
    void keep_launcher_clear();
    void follow_compositing();
    void connect_strip();
    void connect_hub();
    void connect_launcher();
    void connect_selection();
    void connect_capture();
    void add_to_history(const QString& text, const QString& trans);
    void task_running_changed(bool running);
    void show_strip_from_launcher();
    void close_launcher();
    void need_to_login();
    QPoint selection_place_without_pointer() const;
    void translate_selection_now();

    QString data_dir_;
    App_settings settings_;
    User_token_storage token_storage_;
    std::unique_ptr<Audio_worker_thr> worker_;
    std::unique_ptr<Select_hook> select_hook_;
    std::unique_ptr<MainWindow> strip_;
    std::unique_ptr<Floating_window> launcher_;
    // Made and opened at its first use (a sentence, a task, the hub): Qt SQL and SQLite are
    // not loaded by a start that needs neither.
    std::unique_ptr<Sub_history_store> history_;
    std::unique_ptr<Unseen_task_watch> watch_;
    std::unique_ptr<Selection_translation> selection_;
    std::unique_ptr<platform::Compositing> compositing_;
    std::unique_ptr<Account_flow> account_;
    std::unique_ptr<platform::Screen_capture> screen_capture_;
    // Built when the hub is first opened; the capture flow hides and shows the hub around its
    // overlay, so it comes with it.
    std::unique_ptr<Aggregate_form> hub_;
    std::unique_ptr<Capture_flow> capture_flow_;
    bool launcher_hidden_for_capture_ = false;
};
