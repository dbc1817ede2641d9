/*
 * Connects the worker's account signals and the hub's account buttons to account state kept in
 * this object: logged in or out, user name, last quota text and the phone-code countdown. Each
 * state change is stored first and shown on the hub only if one is attached; attach_hub replays
 * the stored state onto a newly built hub. The send-code and login buttons start worker tasks
 * whose results return as login_succ, login_err or send_auth_code_err. Web logins arrive from a
 * Web_login dialog, and the hooks save the settings after a login or logout.
 */
#include "app/account_flow.h"

#include "core/worker/audio_worker.h"
#include "gui/hub/aggregate_form.h"
#include "gui/web/web_login.h"

#include <QTimer>

namespace {
const char* const area_code = "86";
constexpr int code_resend_seconds = 60;
}  // namespace

Account_flow::Account_flow(Audio_worker_thr& worker, QWidget* dialog_parent,
                           std::shared_ptr<platform::Web_view_factory> web_views, Hooks hooks, QObject* parent)
    : QObject(parent), worker_(worker), dialog_parent_(dialog_parent), web_views_(std::move(web_views)), hooks_(std::move(hooks)),
      code_timer_(new QTimer(this))
{
    // The timer fires once a second while a code countdown runs.
    connect(code_timer_, &QTimer::timeout, this, &Account_flow::update_btn_get_auth_code);
    connect(&worker_, &Audio_worker_thr::login_err, this, &Account_flow::login_err);
    connect(&worker_, &Audio_worker_thr::login_succ, this, &Account_flow::login_succ);
    connect(&worker_, &Audio_worker_thr::send_auth_code_err, this, &Account_flow::send_auth_code_err);
    connect(&worker_, &Audio_worker_thr::logouted, this, &Account_flow::logouted);
    connect(&worker_, &Audio_worker_thr::set_quota_msg, this, &Account_flow::show_quota);
}

void Account_flow::attach_hub(Aggregate_form& hub)
{
    hub_ = &hub;
    connect(hub_, &Aggregate_form::send_auth_code_clicked, this, &Account_flow::send_auth_code);
    connect(hub_, &Aggregate_form::login_clicked, this, &Account_flow::login);
    connect(hub_, &Aggregate_form::logout_clicked, this, &Account_flow::logout);
    connect(hub_, &Aggregate_form::weixin_login_clicked, this, &Account_flow::btn_weixin_clicked);
    connect(hub_, &Aggregate_form::qq_login_clicked, this, &Account_flow::btn_qq_clicked);
    connect(hub_, &Aggregate_form::fetch_quota, &worker_, &Audio_worker_thr::spawn_fetch_quota);
    // Clearing the pointer on destruction means later state changes only update this object.
    connect(hub_, &QObject::destroyed, this, [this] { hub_ = nullptr; });
    if (logged_in_) {
        hub_->show_logged_in(user_name_);
        hub_->show_quota(quota_msg_);
    } else {
        hub_->show_logged_out();
        hub_->show_account_page(Aggregate_form::page_login);
    }
    // A countdown still running when the hub is built carries on there.
    if (countdown_ > 0)
        hub_->start_code_countdown(countdown_);
}

void Account_flow::show_stored_login(bool logged_in, const QString& user_name)
{
    if (logged_in)
        set_logged_in(user_name);
    else
        set_logged_out();
}

void Account_flow::set_logged_in(const QString& user_name)
{
    logged_in_ = true;
    user_name_ = user_name;
    if (hub_)
        hub_->show_logged_in(user_name);
}

void Account_flow::set_logged_out()
{
    logged_in_ = false;
    user_name_.clear();
    quota_msg_.clear();
    if (hub_)
        hub_->show_logged_out();
}

void Account_flow::show_quota(const QString& quota_msg)
{
    quota_msg_ = quota_msg;
    if (hub_)
        hub_->show_quota(quota_msg);
}

void Account_flow::send_auth_code()
{
    // Called from the hub's button, so hub_ is set. The countdown starts at 60 before the request
    // goes out. Each one-second tick lowers it, so the button returns after 60 ticks unless an
    // error ends it first.
    const std::string phone = hub_->login_phone().toStdString();
    countdown_ = code_resend_seconds;
    hub_->start_code_countdown(countdown_);
    code_timer_->start(1000);
    worker_.spawn_send_auth_code(phone, area_code);
}

void Account_flow::update_btn_get_auth_code()
{
    --countdown_;
    if (countdown_ <= 0) {
        code_timer_->stop();
        if (hub_)
            hub_->end_code_countdown();
    } else if (hub_) {
        hub_->show_code_countdown(countdown_);
    }
}

void Account_flow::send_auth_code_err(const QString& err)
{
    show_login_err(err);
    // A failed send ends the countdown at once, so a code can be asked for again.
    countdown_ = 0;
    code_timer_->stop();
    if (hub_)
        hub_->end_code_countdown();
}

void Account_flow::login()
{
    const std::string phone = hub_->login_phone().toStdString();
    const std::string code = hub_->login_auth_code().toStdString();
    hub_->begin_login();
    worker_.spawn_login_with_auth_code(phone, code);
}

void Account_flow::show_login_err(const QString& err)
{
    // The hub shows the error on its login page when it can. Otherwise, or with no hub, the
    // message goes to the strip.
    if (!hub_ || !hub_->show_login_error(err))
        hooks_.show_msg(err);
}

void Account_flow::login_err(const QString& err)
{
    show_login_err(err);
    set_logged_out();
}

void Account_flow::login_succ(const QString& user_name, float, bool is_vip)
{
    set_logged_in(user_name);
    // A placeholder quota text shows until the worker's set_quota_msg replaces it.
    show_quota("正在获取");
    hooks_.show_msg("登录成功, 用户名: " + user_name + (is_vip ? ", 为岚音vip用户." : ""));
    // A login must survive a crash or a killed session, not only a normal exit.
    hooks_.save_logged_in();
}

void Account_flow::btn_weixin_clicked()
{
    show_web_login();
    web_login_->loadNavigate("wexin");
}

void Account_flow::btn_qq_clicked()
{
    show_web_login();
    web_login_->loadNavigate("qq");
}

void Account_flow::show_web_login()
{
    // A visible dialog is reused. An existing hidden one is deleted later and replaced by a fresh
    // one built with the current web view factory.
    if (web_login_ && web_login_->isVisible()) {
        web_login_->show();
        return;
    }
    if (web_login_)
        web_login_->deleteLater();
    web_login_ = new Web_login(dialog_parent_, web_views_);
    connect(web_login_, &Web_login::web_login_succ, this, &Account_flow::web_login_succ);
    web_login_->show();
}

void Account_flow::web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token)
{
    // Stored at once as well (the worker stores it again on its thread), so that the settings
    // written on login hold the new token.
    worker_.account().set_user_token(token.toStdString());
    worker_.account().set_vip(is_vip);
    worker_.post_authorization_info(token.toStdString(), is_vip);
    // login_succ saves the settings, so the token and vip flag must be on the account before it
    // runs.
    login_succ(user_name, left_money, is_vip);
    worker_.spawn_fetch_quota();
    worker_.spawn_mark_dau();
}

void Account_flow::logout()
{
    // Only the worker is asked; the state is cleared when it answers with logouted.
    worker_.post_logout();
}

void Account_flow::logouted()
{
    set_logged_out();
    if (hub_)
        hub_->show_account_page(Aggregate_form::page_login);
    // The strip is given an empty message.
    hooks_.show_msg(QString());
    hooks_.save_logged_out();
}
