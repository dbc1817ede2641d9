#pragma once
// A picture of the screen through the desktop portal (org.freedesktop.portal.Screenshot on the
// session bus), the only way a program may read the screen on a Wayland desktop.
//
// A request first asks for a picture of the whole desktop without a dialog and shows our own
// overlay on it. A desktop that refuses that (some only offer their own dialog) is asked once
// more with its dialog, and the region the user picks there is the answer. The portal answers
// through a Response signal on a request object whose path the program knows before it asks,
// so the answer cannot slip past; a deadline ends a request the portal never answers.
#include "platform/screen_capture.h"

#include <QDBusConnection>
#include <QVariantMap>

class QTimer;

namespace platform {

class Portal_screen_capture : public Screen_capture {
    Q_OBJECT
public:
    struct Deadlines {
        // The portal may first ask the user whether the program may take screenshots.
        int plain_ms = 30000;
        // The user picks a region in the portal's dialog.
        int interactive_ms = 180000;
    };

    explicit Portal_screen_capture(QDBusConnection bus = QDBusConnection::sessionBus());
    Portal_screen_capture(QDBusConnection bus, Deadlines deadlines);
    ~Portal_screen_capture() override;

    QString name() const override { return QStringLiteral("desktop portal (org.freedesktop.portal.Screenshot)"); }
    void request(const QRect& screen) override;
    bool is_busy() const override { return busy_; }

private slots:
    void on_response(uint response, const QVariantMap& results);

private:
    void ask(bool interactive);
    void listen_on(const QString& request_path);
    void stop_listening();
    void deliver(const QString& uri);
    void fail(Failure why, const QString& detail);
    void give_up();

    QDBusConnection bus_;
    Deadlines deadlines_;
    QTimer* deadline_ = nullptr;
    QRect screen_;
    QString request_path_;  // the request object whose Response is awaited
    bool interactive_ = false;
    bool busy_ = false;
    quint64 token_count_ = 0;
};

}  // namespace platform
