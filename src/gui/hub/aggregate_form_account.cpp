// The hub's login and user pages as the strip's account handlers see them: what they read from
// the login page, and what they show there and on the user page. The logged-in state lives here.
#include "gui/hub/aggregate_form.h"

#include "ui_aggregate_form.h"

QString Aggregate_form::user_name() const
{
    return ui->user_name_->text();
}

QString Aggregate_form::login_phone() const
{
    return ui->edit_phone->text();
}

QString Aggregate_form::login_auth_code() const
{
    return ui->edit_auth_code->text();
}

bool Aggregate_form::show_login_error(const QString& err)
{
    if (!isVisible() || !ui->page_login->isVisible())
        return false;
    ui->msg_->setText(err);
    return true;
}

void Aggregate_form::begin_login()
{
    ui->btn_login_->setEnabled(false);
    ui->msg_->clear();
}

void Aggregate_form::start_code_countdown(int seconds)
{
    ui->btn_get_auth_code_->setEnabled(false);
    show_code_countdown(seconds);
    ui->msg_->clear();
}

void Aggregate_form::show_code_countdown(int seconds_left)
{
    ui->btn_get_auth_code_->setText(QString("重新发送(%1s)").arg(seconds_left));
}

void Aggregate_form::end_code_countdown()
{
    ui->btn_get_auth_code_->setText("获取验证码");
    ui->btn_get_auth_code_->setEnabled(true);
}

void Aggregate_form::show_logged_in(const QString& user_name)
{
    logged_in_ = true;
    ui->user_name_->setText(user_name);
    ui->btn_login_->setEnabled(true);
    show_account_page(page_user_info);
    ui->edit_auth_code->clear();
    ui->btn_show_login_->setIcon(logged_in_icon_);
}

void Aggregate_form::show_logged_out()
{
    logged_in_ = false;
    ui->btn_login_->setEnabled(true);
    ui->user_name_->clear();
    ui->left_audio_quota_->clear();
    ui->edit_auth_code->clear();
    ui->btn_show_login_->setIcon(logged_out_icon_);
}

void Aggregate_form::show_quota(const QString& quota_msg)
{
    ui->left_audio_quota_->setText(quota_msg);
}
