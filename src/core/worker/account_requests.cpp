/*
 * Checks account requests on the calling thread, then runs them on the worker's io_context: posted
 * handlers for local account state and guarded coroutines for network exchanges. Results leave as
 * Qt signals; a successful phone-code login goes on to the quota fetch, a new access token and the
 * daily-use mark.
 */
#include "core/worker/account_requests.h"

#include "core/errors/error_text.h"
#include "core/errors/subtitle_app_err.h"
#include "core/account/jwt_authorization.h"
#include "core/worker/spawn_guarded.h"
#include "core/text/text_helpers.h"
#include "core/worker/housekeeping.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

namespace net = boost::asio;

namespace {

QString app_error_text(int code)
{
    return QString::fromStdString(make_app_error(code).message());
}

}  // namespace

Account_requests::Account_requests(net::io_context& ioc, Jwt_authorization& account, Housekeeping& housekeeping,
                                   QObject* parent)
    : QObject(parent), ioc_(ioc), account_(account), housekeeping_(housekeeping)
{
}

void Account_requests::post_authorization_info(const std::string& token, bool vip)
{
    // token and vip are captured by value, so the caller's strings may go away; the account
    // changes only on the worker thread, and only then is a new access token generated from it.
    net::post(ioc_, [this, token, vip] {
        account_.set_user_token(token);
        account_.set_vip(vip);
        spawn_gen_new_jwt();
    });
}

void Account_requests::post_logout()
{
    net::post(ioc_, [this] {
        account_.reset_data();
        emit logouted();
    });
}

void Account_requests::spawn_send_auth_code(const std::string& phone, const std::string& area_code)
{
    if (!is_phone_num(phone)) {
        // A failing check emits on the calling thread, before any work is scheduled.
        emit send_auth_code_err(app_error_text(app_errc::bad_phone_number));
        return;
    }
    if (area_code.empty()) {
        emit send_auth_code_err(app_error_text(app_errc::missing_area_code));
        return;
    }
    // Each call makes a new strand, so this coroutine is not serialised with other requests.
    spawn_guarded(net::make_strand(ioc_), "send_auth_code", [this, phone, area_code](net::yield_context yield) {
        boost::system::error_code ec;
        account_.send_auth_code(phone, area_code, ec, yield);
        if (ec)
            emit send_auth_code_err(QString::fromStdString(login_error_text(ec)));
    });
}

void Account_requests::spawn_login_with_auth_code(const std::string& phone, const std::string& code)
{
    if (!is_phone_num(phone)) {
        emit login_err(app_error_text(app_errc::bad_phone_number));
        return;
    }
    if (code.empty()) {
        emit login_err(app_error_text(app_errc::missing_code));
        return;
    }
    // An empty code id is reported as code_not_requested, before any exchange with the server.
    if (account_.code_id().empty()) {
        emit login_err(app_error_text(app_errc::code_not_requested));
        return;
    }
    spawn_guarded(net::make_strand(ioc_), "login_with_auth_code", [this, phone, code](net::yield_context yield) {
        boost::system::error_code ec;
        account_.login_with_auth_code(phone, code, ec, yield);
        if (ec) {
            emit login_err(QString::fromStdString(login_error_text(ec)));
            return;
        }
        // Emitted before the follow-up requests are spawned; each of them runs as its own
        // coroutine.
        emit login_succ(QString::fromStdString(account_.user_name()), account_.balance(), account_.is_vip());
        spawn_fetch_quota();
        spawn_gen_new_jwt();
        housekeeping_.spawn_mark_dau();
    });
}

void Account_requests::spawn_fetch_quota()
{
    spawn_guarded(ioc_.get_executor(), "fetch_quota", [this](net::yield_context yield) { fetch_quota(yield); });
}

void Account_requests::fetch_quota(net::yield_context yield)
{
    // A failed query shows a placeholder text instead of a number of minutes.
    if (account_.query_audio_quota(yield))
        emit set_quota_msg(QString("%1分钟").arg(account_.quota_seconds() / 60));
    else
        emit set_quota_msg("暂不能获取");
}

void Account_requests::spawn_gen_new_jwt()
{
    spawn_guarded(net::make_strand(ioc_), "gen_new_jwt", [this](net::yield_context yield) { account_.gen_new_jwt(yield); });
}
