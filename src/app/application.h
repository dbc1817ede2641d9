#pragma once
// The application object: it creates the worker, the settings, the subtitle strip, the hub, the
// floating launcher, the capture flow and the selection hook, hands each the services it needs
// and connects them. The windows know nothing of each other; what one needs from another goes
// through the connections made here.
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

    Audio_worker_thr& worker() { return *worker_; }
    App_settings& settings() { return settings_; }
    MainWindow& strip() { return *strip_; }
    Aggregate_form& hub() { return *hub_; }
    Floating_window& launcher() { return *launcher_; }
    Capture_flow& capture_flow() { return *capture_flow_; }
    Account_flow& account() { return *account_; }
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
    void keep_launcher_clear();
    void follow_compositing();
    void connect_strip_and_hub();
    void connect_launcher();
    void connect_capture();
    QPoint selection_place_without_pointer() const;
    void translate_selection_now();

    App_settings settings_;
    User_token_storage token_storage_;
    std::unique_ptr<Audio_worker_thr> worker_;
    std::unique_ptr<Select_hook> select_hook_;
    std::unique_ptr<MainWindow> strip_;
    std::unique_ptr<Floating_window> launcher_;
    std::unique_ptr<Aggregate_form> hub_;
    std::unique_ptr<platform::Screen_capture> screen_capture_;
    std::unique_ptr<platform::Compositing> compositing_;
    std::unique_ptr<Capture_flow> capture_flow_;
    std::unique_ptr<Account_flow> account_;
    bool launcher_hidden_for_capture_ = false;
};
