/*
 * Takes a screenshot through the desktop portal's Screenshot method on the session bus and reports
 * the result as a captured, region_picked or failed signal. request() marks the object busy and
 * calls ask(), which subscribes to the Response signal of the request object before it makes the
 * call, then starts a deadline timer. on_response() does one of three things: it delivers the file
 * the portal wrote, asks once more with the portal's dialog after a refusal, or fails. give_up()
 * ends a request when the deadline passes. busy_ ties these together: each path that finishes a
 * request clears it, and any callback that arrives after that is ignored.
 */
#include "platform/linux/screen_capture_portal.h"

#include "core/screenshot/desktop_picture.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <easylogging++.h>

namespace platform {

namespace {

const QString k_portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString k_portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString k_screenshot_interface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString k_request_interface = QStringLiteral("org.freedesktop.portal.Request");

// The portal's answers in Response.
constexpr uint k_response_success = 0;
constexpr uint k_response_canceled = 1;

// Where the portal puts the request object for a token: known before the call, so that the
// program listens there before the answer can come.
QString expected_request_path(const QDBusConnection& bus, const QString& token)
{
    // Example: a base service of :1.42 and the token lanyin_7_3 give
    // /org/freedesktop/portal/desktop/request/1_42/lanyin_7_3.
    QString sender = bus.baseService();
    sender.remove(0, 1);  // the leading ':'
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return k_portal_path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// These errors mean that nothing answers the Screenshot call at all, so the caller reports
// no_service; any other error counts as a refusal.
bool means_no_portal(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::Disconnected:
        return true;
    default:
        return false;
    }
}

// These are the geometries of all screens. The whole desktop's extent is derived from them so that
// one screen can be cut out of the portal's full picture.
QList<QRect> screen_geometries()
{
    QList<QRect> all;
    for (const QScreen* screen : QGuiApplication::screens())
        all.append(screen->geometry());
    return all;
}

}  // namespace

Portal_screen_capture::Portal_screen_capture(QDBusConnection bus)
    : Portal_screen_capture(std::move(bus), Deadlines{})
{
}

Portal_screen_capture::Portal_screen_capture(QDBusConnection bus, Deadlines deadlines)
    : bus_(std::move(bus)), deadlines_(deadlines), deadline_(new QTimer(this))
{
    // There is one deadline per ask(); each start() replaces the previous one, and a timeout goes
    // to give_up().
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &Portal_screen_capture::give_up);
}

Portal_screen_capture::~Portal_screen_capture()
{
    // Drops the bus subscription so that no Response reaches the object after it is gone.
    stop_listening();
}

void Portal_screen_capture::request(const QRect& screen)
{
    // A request made while another is pending is ignored without any signal.
    if (busy_)
        return;
    busy_ = true;
    screen_ = screen;
    if (!bus_.isConnected()) {
        // Answered later, like every other request.
        QTimer::singleShot(0, this, [this] { fail(Failure::no_service, QStringLiteral("no session bus")); });
        return;
    }
    ask(false);
}

void Portal_screen_capture::ask(bool interactive)
{
    interactive_ = interactive;
    // The counter gives each ask() a new token, so the retry with the dialog listens on a fresh
    // request path.
    const QString token = QStringLiteral("lanyin_%1_%2").arg(QCoreApplication::applicationPid()).arg(++token_count_);
    listen_on(expected_request_path(bus_, token));
    deadline_->start(interactive ? deadlines_.interactive_ms : deadlines_.plain_ms);

    QDBusMessage call = QDBusMessage::createMethodCall(k_portal_service, k_portal_path, k_screenshot_interface,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), interactive);
    options.insert(QStringLiteral("modal"), true);
    call << QString() << options;  // no parent window: ours are out of the way by now
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // Remembers which ask() this reply belongs to: after a retry, the first call's late reply
    // finds token_count_ moved on and is dropped.
    const quint64 asked = token_count_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        if (!busy_ || asked != token_count_)
            return;  // answered (or given up) meanwhile
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            const QString detail = error.name() + QStringLiteral(": ") + error.message();
            fail(means_no_portal(error) ? Failure::no_service : Failure::refused, detail);
            return;
        }
        // Portals older than the handle token choose the path themselves.
        const QString path = reply.value().path();
        if (path != request_path_)
            listen_on(path);
    });
}

void Portal_screen_capture::listen_on(const QString& request_path)
{
    // Only one Response subscription exists at a time.
    stop_listening();
    request_path_ = request_path;
    bus_.connect(k_portal_service, request_path_, k_request_interface, QStringLiteral("Response"), this,
                 SLOT(on_response(uint, QVariantMap)));
}

void Portal_screen_capture::stop_listening()
{
    // An empty path means no subscription is held.
    if (request_path_.isEmpty())
        return;
    bus_.disconnect(k_portal_service, request_path_, k_request_interface, QStringLiteral("Response"), this,
                    SLOT(on_response(uint, QVariantMap)));
    request_path_.clear();
}

void Portal_screen_capture::on_response(uint response, const QVariantMap& results)
{
    // A Response that comes after fail() or after delivery is ignored.
    if (!busy_)
        return;
    stop_listening();
    deadline_->stop();
    if (response == k_response_success) {
        deliver(results.value(QStringLiteral("uri")).toString());
        return;
    }
    if (response == k_response_canceled) {
        fail(Failure::canceled, QStringLiteral("the user closed the portal's dialog"));
        return;
    }
    // Refused. A desktop that allows screenshots only through its own dialog says so this way:
    // ask once more with the dialog.
    if (!interactive_) {
        LOG(INFO) << "the portal refused a screenshot without its dialog; asking with the dialog";
        // busy_ stays true, and ask() starts the longer interactive deadline.
        ask(true);
        return;
    }
    fail(Failure::refused, QStringLiteral("the portal answered %1").arg(response));
}

void Portal_screen_capture::deliver(const QString& uri)
{
    // Only a local file can be read. Any other URI fails as unreadable, with the URI shortened to
    // 200 characters in the detail.
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        fail(Failure::unreadable, QStringLiteral("not a local file: ") + uri.left(200));
        return;
    }
    QImageReader reader(url.toLocalFile());
    const QImage picture = reader.read();
    if (picture.isNull()) {
        fail(Failure::unreadable, url.toLocalFile() + QStringLiteral(": ") + reader.errorString());
        return;
    }
    if (interactive_) {
        // Already the user's region, in the portal's pixels; the overlay is not shown again.
        busy_ = false;
        emit region_picked(picture);
        return;
    }
    // The non-interactive picture covers the whole desktop; screen_part cuts out the requested
    // screen, and a null result fails the request.
    const QImage part =
        screenshot::screen_part(picture, screenshot::desktop_geometry(screen_geometries()), screen_);
    if (part.isNull()) {
        fail(Failure::unreadable, QStringLiteral("the picture (%1x%2) does not cover the screen")
                                      .arg(picture.width())
                                      .arg(picture.height()));
        return;
    }
    // busy_ is cleared before the signal so that a handler may start the next request.
    busy_ = false;
    emit captured(part, screen_);
}

void Portal_screen_capture::give_up()
{
    if (!busy_)
        return;
    // The portal may still show its dialog: closing the request takes it away.
    if (!request_path_.isEmpty()) {
        // The Close call is not awaited; the request fails right away either way.
        bus_.asyncCall(QDBusMessage::createMethodCall(k_portal_service, request_path_, k_request_interface,
                                                      QStringLiteral("Close")));
    }
    fail(Failure::no_answer, QStringLiteral("no answer within %1 ms")
                                 .arg(interactive_ ? deadlines_.interactive_ms : deadlines_.plain_ms));
}

void Portal_screen_capture::fail(Failure why, const QString& detail)
{
    // Only the first failure of a request is reported; later ones find busy_ false.
    if (!busy_)
        return;
    stop_listening();
    deadline_->stop();
    busy_ = false;
    LOG(ERROR) << "screenshot through the portal failed: " << detail.toStdString();
    emit failed(why, detail);
}

}  // namespace platform
