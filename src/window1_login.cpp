// The subtitle strip: the login page's handlers (phone code, web login, logout, quota).
#include "window1.h"

#include "hub/aggregate_form.h"
#include "ui_aggregate_form.h"
#include "web_login.h"

#include <QTimer>

namespace {
// Passed as the area code with every phone number sent for a code.
const char* const area_code = "86";
constexpr int code_resend_seconds = 60;
}  // namespace

void MainWindow::send_auth_code()
{
    const std::string phone = hub_->ui->edit_phone->text().toStdString();
    // The button is disabled with a 60-second countdown. The one-second timer drives
    // update_btn_get_auth_code, and the countdown starts before any answer arrives.
    countdown_ = code_resend_seconds;
    hub_->ui->btn_get_auth_code_->setEnabled(false);
    hub_->ui->btn_get_auth_code_->setText(QString("重新发送(%1s)").arg(countdown_));
    code_timer_->start(1000);
    hub_->ui->msg_->clear();
    worker_.spawn_send_auth_code(phone, area_code);
}

void MainWindow::update_btn_get_auth_code()
{
    // Each tick lowers the count: starting from 60 the label reads 59s, 58s and so on. At 0 the
    // timer stops and the button can be used again.
    --countdown_;
    if (countdown_ <= 0) {
        code_timer_->stop();
        hub_->ui->btn_get_auth_code_->setText("获取验证码");
        hub_->ui->btn_get_auth_code_->setEnabled(true);
    } else {
        hub_->ui->btn_get_auth_code_->setText(QString("重新发送(%1s)").arg(countdown_));
    }
}

void MainWindow::send_auth_code_err(const QString& err)
{
    show_login_err(err);
    // A failed send ends the countdown at once, so the user can ask again without waiting.
    countdown_ = 0;
    code_timer_->stop();
    hub_->ui->btn_get_auth_code_->setText("获取验证码");
    hub_->ui->btn_get_auth_code_->setEnabled(true);
}

void MainWindow::login()
{
    const std::string phone = hub_->ui->edit_phone->text().toStdString();
    const std::string code = hub_->ui->edit_auth_code->text().toStdString();
    // Both login_err and login_succ enable the button again.
    hub_->ui->btn_login_->setEnabled(false);
    hub_->ui->msg_->clear();
    worker_.spawn_login_with_auth_code(phone, code);
}

void MainWindow::show_login_err(const QString& err)
{
    // The error goes to the login page when the user is looking at it, otherwise onto the subtitle
    // strip as a message.
    if (hub_->isVisible() && hub_->ui->page_login->isVisible())
        hub_->ui->msg_->setText(err);
    else
        show_msg(err);
}

void MainWindow::login_err(const QString& err)
{
    show_login_err(err);
    hub_->ui->btn_login_->setEnabled(true);
    // A failed login puts the shown account back to logged out and drops the entered code.
    logged_in_ = false;
    hub_->ui->user_name_->clear();
    hub_->ui->left_audio_quota_->clear();
    hub_->ui->edit_auth_code->clear();
    hub_->ui->btn_show_login_->setIcon(hub_->logged_out_icon_);
}

// The balance argument is not shown. The quota line keeps a placeholder until set_quota_msg
// replaces it.
void MainWindow::login_succ(const QString& user_name, float, bool is_vip)
{
    logged_in_ = true;
    hub_->ui->user_name_->setText(user_name);
    hub_->ui->left_audio_quota_->setText("正在获取");
    show_msg("登录成功, 用户名: " + user_name + (is_vip ? ", 为岚音vip用户." : ""));
    hub_->ui->btn_login_->setEnabled(true);
    hub_->show_account_page(Aggregate_form::page_user_info);
    hub_->ui->edit_auth_code->clear();
    hub_->ui->btn_show_login_->setIcon(hub_->logged_in_icon_);
    // A login must survive a crash or a killed session, not only a normal exit.
    write_settings();
}

// Unlike login_succ, it neither shows a message nor writes the settings, and it leaves the quota
// line and the entered code as they are.
void MainWindow::show_logged_in(const QString& user_name)
{
    logged_in_ = true;
    hub_->ui->user_name_->setText(user_name);
    hub_->show_account_page(Aggregate_form::page_user_info);
    hub_->ui->btn_show_login_->setIcon(hub_->logged_in_icon_);
}

// Unlike logouted, it keeps the entered code, shows no message and writes no settings.
void MainWindow::show_logged_out()
{
    logged_in_ = false;
    hub_->ui->user_name_->clear();
    hub_->ui->left_audio_quota_->clear();
    hub_->show_account_page(Aggregate_form::page_login);
    hub_->ui->btn_show_login_->setIcon(hub_->logged_out_icon_);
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
    // A visible dialog is shown again as it is. A hidden one is scheduled for deletion and
    // replaced, so each new login gets a new dialog.
    if (web_login_ && web_login_->isVisible()) {
        web_login_->show();
        return;
    }
    if (web_login_)
        web_login_->deleteLater();
    web_login_ = new Web_login(this);
    // The new dialog's success signal is the only connection made here from a web login to this
    // window.
    connect(web_login_, &Web_login::web_login_succ, this, &MainWindow::web_login_succ);
    web_login_->show();
}

void MainWindow::web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token)
{
    // Stored at once as well (the worker stores it again on its thread), so that the settings
    // written on login hold the new token.
    worker_.account().set_user_token(token.toStdString());
    worker_.account().set_vip(is_vip);
    // The account is updated before login_succ, so the settings it writes hold the new token. The
    // quota fetch and spawn_mark_dau then start on the worker.
    worker_.post_authorization_info(token.toStdString(), is_vip);
    login_succ(user_name, left_money, is_vip);
    worker_.spawn_fetch_quota();
    worker_.spawn_mark_dau();
}

void MainWindow::logout()
{
    // Nothing on the page changes here; logouted does that.
    worker_.post_logout();
}

void MainWindow::logouted()
{
    logged_in_ = false;
    hub_->ui->user_name_->clear();
    hub_->ui->left_audio_quota_->clear();
    hub_->ui->edit_auth_code->clear();
    hub_->show_account_page(Aggregate_form::page_login);
    hub_->ui->btn_show_login_->setIcon(hub_->logged_out_icon_);
    // An empty message clears the strip's lines and shrinks the strip to fit.
    show_msg(QString());
    write_loggout_settings();
}

void MainWindow::set_quota_msg(const QString& quota_msg)
{
    hub_->ui->left_audio_quota_->setText(quota_msg);
}

void MainWindow::fetch_quota()
{
    worker_.spawn_fetch_quota();
}
