#pragma once
// The worker's side of the account: requesting a verification code, the phone-code login, the
// quota, access tokens, taking over a web login and logging out. Requests run as coroutines on
// the worker's event loop and report through the signals below.
#include <QObject>
#include <QString>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <string>

class Housekeeping;
class Jwt_authorization;

class Account_requests : public QObject {
    Q_OBJECT
public:
    // A successful login also marks the day's use through `housekeeping`.
    Account_requests(boost::asio::io_context& ioc, Jwt_authorization& account, Housekeeping& housekeeping,
                     QObject* parent = nullptr);

    // GUI thread.
    void post_authorization_info(const std::string& token, bool vip);
    void post_logout();
    void spawn_send_auth_code(const std::string& phone, const std::string& area_code);
    void spawn_login_with_auth_code(const std::string& phone, const std::string& code);
    void spawn_fetch_quota();
    void spawn_gen_new_jwt();

    // Worker thread: the coroutine body of spawn_fetch_quota().
    void fetch_quota(boost::asio::yield_context yield);

signals:
    void login_err(const QString& err);
    void login_succ(const QString& user_name, float left_money, bool is_vip);
    void send_auth_code_err(const QString& err);
    void logouted();
    void set_quota_msg(const QString& quota_msg);

private:
    boost::asio::io_context& ioc_;
    Jwt_authorization& account_;
    Housekeeping& housekeeping_;
};
