// The subtitle strip: the login page's handlers (phone code, web login, logout, quota).
#include "gui/strip/window1.h"

#include "gui/hub/aggregate_form.h"
#include "gui/web/web_login.h"

#include <QTimer>

namespace {
// The same area code goes with every code request, whatever phone number is typed.
const char* const area_code = "86";
// Length of the resend lock: code_timer_ ticks every 1000 ms and each tick takes one off, so the
// hub counts down 60 times before it frees the button.
constexpr int code_resend_seconds = 60;
}  // namespace

void MainWindow::send_auth_code()
{
    const std::string phone = hub_->login_phone().toStdString();
    // The counter is set before the timer starts, so the hub's first display and the first tick
    // agree on the starting value.
    countdown_ = code_resend_seconds;
    hub_->start_code_countdown(countdown_);
    code_timer_->start(1000);
    worker_.spawn_send_auth_code(phone, area_code);
}

void MainWindow::update_btn_get_auth_code()
{
    // The decrement comes before the check, so a countdown of 60 first shows 59. The tick that
    // reaches 0 stops the timer instead of showing a number.
    --countdown_;
    if (countdown_ <= 0) {
        code_timer_->stop();
        hub_->end_code_countdown();
    } else {
        hub_->show_code_countdown(countdown_);
    }
}

void MainWindow::send_auth_code_err(const QString& err)
{
    show_login_err(err);
    // Zeroing the counter and stopping the timer on a failed send frees the button at once. It
    // also keeps a pending tick from showing a number again.
    countdown_ = 0;
    code_timer_->stop();
    hub_->end_code_countdown();
}

void MainWindow::login()
{
    const std::string phone = hub_->login_phone().toStdString();
    const std::string code = hub_->login_auth_code().toStdString();
    // The hub enters its pending state before the worker starts, so the worker's answer
    // (login_succ or login_err) always finds it there.
    hub_->begin_login();
    worker_.spawn_login_with_auth_code(phone, code);
}

void MainWindow::show_login_err(const QString& err)
{
    // The hub shows the error when it can. If it reports false, the message goes to the strip's
    // own message line instead.
    if (!hub_->show_login_error(err))
        show_msg(err);
}

void MainWindow::login_err(const QString& err)
{
    show_login_err(err);
    // A failed login always leaves the hub showing the logged-out state.
    hub_->show_logged_out();
}

// The unnamed float is ignored. The quota shows a placeholder until set_quota_msg replaces it.
void MainWindow::login_succ(const QString& user_name, float, bool is_vip)
{
    hub_->show_logged_in(user_name);
    hub_->show_quota("正在获取");
    show_msg("登录成功, 用户名: " + user_name + (is_vip ? ", 为岚音vip用户." : ""));
    // A login must survive a crash or a killed session, not only a normal exit.
    write_settings();
}

bool MainWindow::is_logged_in() const
{
    return hub_->is_logged_in();
}

void MainWindow::show_logged_in(const QString& user_name)
{
    hub_->show_logged_in(user_name);
}

void MainWindow::show_logged_out()
{
    hub_->show_logged_out();
    // Besides marking the logout, the hub is switched to its login page.
    hub_->show_account_page(Aggregate_form::page_login);
}

void MainWindow::btn_weixin_clicked()
{
    show_web_login();
    web_login_->loadNavigate("wexin");
}

void MainWindow::btn_qq_clicked()
{
    show_web_login();
    web_login_->loadNavigate("qq");
}

void MainWindow::show_web_login()
{
    // A dialog that is still visible is reused as it is. A hidden one is scheduled for deletion,
    // so each new web login gets a fresh browser and a fresh connection.
    if (web_login_ && web_login_->isVisible()) {
        web_login_->show();
        return;
    }
    if (web_login_)
        web_login_->deleteLater();
    // Parented to the strip, so a dialog that is never replaced goes when the strip goes.
    web_login_ = new Web_login(this, web_views_);
    connect(web_login_, &Web_login::web_login_succ, this, &MainWindow::web_login_succ);
    web_login_->show();
}

void MainWindow::web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token)
{
    // Stored at once as well (the worker stores it again on its thread), so that the settings
    // written on login hold the new token.
    worker_.account().set_user_token(token.toStdString());
    worker_.account().set_vip(is_vip);
    worker_.post_authorization_info(token.toStdString(), is_vip);
    login_succ(user_name, left_money, is_vip);
    // Quota and activity requests start only after login_succ has written the settings with the
    // new token.
    worker_.spawn_fetch_quota();
    worker_.spawn_mark_dau();
}

void MainWindow::logout()
{
    // This only posts the request. The window stays in the logged-in view until logouted runs.
    worker_.post_logout();
}

void MainWindow::logouted()
{
    show_logged_out();
    // An empty message clears the strip's message line.
    show_msg(QString());
    write_loggout_settings();
}

void MainWindow::set_quota_msg(const QString& quota_msg)
{
    hub_->show_quota(quota_msg);
}

void MainWindow::fetch_quota()
{
    worker_.spawn_fetch_quota();
}
