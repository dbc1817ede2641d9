/*
 * Sends the daily-use mark and checks for a newer release, each as a guarded coroutine on the
 * worker's io_context with its own HTTPS client. Failures are logged or dropped; the only signal
 * is show_updating, for a release newer than the running one.
 */
#include "core/worker/housekeeping.h"

#include "core/config/global_conf.h"
#include "core/account/jwt_authorization.h"
#include "core/net/http_client.h"
#include "core/worker/spawn_guarded.h"

#include <QSysInfo>
#include <easylogging++.h>
#include <nlohmann/json.hpp>

namespace net = boost::asio;
namespace http = boost::beast::http;

Housekeeping::Housekeeping(net::io_context& ioc, const Jwt_authorization& account, QObject* parent)
    : QObject(parent), ioc_(ioc), account_(account)
{
}

void Housekeeping::spawn_mark_dau()
{
    spawn_guarded(ioc_.get_executor(), "mark_dau", [this](net::yield_context yield) { mark_dau(yield); });
}

void Housekeeping::mark_dau(net::yield_context yield)
{
    // Without a usable login the mark still counts the device.
    std::string user_id;
    const std::string token = account_.user_token();
    if (!token.empty()) {
        try {
            // A token that does not decode is logged and leaves user_id empty, as with no login at
            // all.
            user_id = token_user_id(token);
        } catch (const std::exception& e) {
            LOG(ERROR) << "mark_dau: the stored user token does not decode, " << e.what();
        }
    }

    // HTTP/1.1 (version 11); the mark travels only in header fields, and no body is set.
    Http_client::Request request{http::verb::post, global::interpreter_target, 11};
    request.set(http::field::host, global::interpreter_host);
    request.set(http::field::content_type, "application/json");
    request.set("type", "dau");
    request.set("user-id", user_id);
    // The device id goes with every mark, including those with an empty user_id.
    request.set("device-id", QSysInfo::machineUniqueId().toStdString());
    request.set("app", global::app_name);
    request.prepare_payload();

    // Each request builds its own client on this coroutine's yield context.
    Http_client client(ioc_, yield, 5);
    Http_client::Response response;
    boost::system::error_code ec;
    client.https_request(global::interpreter_host, global::interpreter_port, request, response, ec);
    if (ec)
        LOG(ERROR) << ec.message();
}

void Housekeeping::spawn_check_update_info()
{
    spawn_guarded(ioc_.get_executor(), "check_update_info",
                  [this](net::yield_context yield) { check_update_info(yield); });
}

void Housekeeping::check_update_info(net::yield_context yield)
{
    Http_client::Request request{http::verb::get, global::update_info_target, 11};
    request.set(http::field::host, global::update_info_host);
    request.set(http::field::content_type, "application/json");
    request.prepare_payload();

    Http_client client(ioc_, yield, 5);
    Http_client::Response response;
    boost::system::error_code ec;
    client.https_request(global::update_info_host, global::update_info_port, request, response, ec);
    // A failed request is dropped without a log entry, unlike in mark_dau.
    if (ec)
        return;

    // Nothing here is the user's concern: a description that cannot be read is no update.
    try {
        const nlohmann::json info = nlohmann::json::parse(response.body());
        // at() and get<>() throw for a missing key or a wrong type, as parse() does for a body
        // that is not JSON. Equal versions are no update; "2.3.1" is newer than "2.3.0" because
        // '1' > '0' at the first difference.
        const std::string version = info.at("version").get<std::string>();
        // Plain string order, as the release numbering is designed for.
        if (!(version > Vostel_subtitle_version))
            return;
        const std::string installer_url = info.at("installer_url").get<std::string>();
        const bool required = info.at("required").get<bool>();
        emit show_updating(QString::fromStdString(version), QString::fromStdString(installer_url), required);
    } catch (const std::exception&) {
    }
}
