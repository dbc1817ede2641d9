#pragma once
// The account's steps between the hub's login and user pages, the worker and the web login
// dialog: the phone code and its countdown, the login, the web login, the quota and the logout.
// The settings are saved after a login and after a logout, so that neither is lost to a crash.
// The account's state (logged in, the name, the last quota) is kept here, not in the hub: the hub
// is built when it is first opened, and attach_hub shows it what happened before.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Aggregate_form;
class Audio_worker_thr;
class QTimer;
class QWidget;
class Web_login;
namespace platform {
class Web_view_factory;
}

class Account_flow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Says a message on the strip (where the login page is not on screen).
        std::function<void(const QString&)> show_msg;
        // Writes everything after a login; after a logout, the account's keys only.
        std::function<void()> save_logged_in;
        std::function<void()> save_logged_out;
    };

    // The web login dialogs are children of `dialog_parent`.
    Account_flow(Audio_worker_thr& worker, QWidget* dialog_parent,
                 std::shared_ptr<platform::Web_view_factory> web_views, Hooks hooks, QObject* parent = nullptr);

    // The hub has been built: its account controls lead here, and its pages show the account.
    void attach_hub(Aggregate_form& hub);
    bool is_logged_in() const { return logged_in_; }
    const QString& user_name() const { return user_name_; }

    int auth_code_countdown() const { return countdown_; }
    Web_login* web_login() const { return web_login_; }
    // The browser of the web login dialogs opened from now on.
    void use_web_views(std::shared_ptr<platform::Web_view_factory> views) { web_views_ = std::move(views); }
    // At start: what the stored account says.
    void show_stored_login(bool logged_in, const QString& user_name);

public slots:
    void send_auth_code();
    void update_btn_get_auth_code();
    void login();
    void btn_weixin_clicked();
    void btn_qq_clicked();
    void web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token);
    void logout();

    void login_succ(const QString& user_name, float left_money, bool is_vip);

private:
    void show_login_err(const QString& err);
    void login_err(const QString& err);
    void send_auth_code_err(const QString& err);
    void logouted();
    void show_web_login();
    void show_quota(const QString& quota_msg);
    void set_logged_in(const QString& user_name);
    void set_logged_out();

    Audio_worker_thr& worker_;
    Aggregate_form* hub_ = nullptr;
    bool logged_in_ = false;
    QString user_name_;
    QString quota_msg_;
    QWidget* dialog_parent_;
    std::shared_ptr<platform::Web_view_factory> web_views_;
    Hooks hooks_;
    int countdown_ = 0;
    QTimer* code_timer_;
    Web_login* web_login_ = nullptr;
};
