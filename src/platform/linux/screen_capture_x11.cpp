// The screen read by the program itself: on X11 any client may read the root window. The answer
// comes at once, inside request(), so the overlay is up before any other event is handled, as
// it always was on X11.
#include "platform/linux/screen_capture_portal.h"
#include "platform/screen_capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

namespace {

class X11_screen_capture : public Screen_capture {
public:
    QString name() const override { return QStringLiteral("X11 screen grab"); }

    void request(const QRect& screen) override
    {
        grab(screen);
    }

    bool is_busy() const override { return false; }

private:
    void grab(const QRect& geometry)
    {
        QScreen* screen = nullptr;
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->geometry() == geometry)
                screen = candidate;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen) {
            emit failed(Failure::no_service, QStringLiteral("no screen"));
            return;
        }
        const QImage picture = screen->grabWindow(0).toImage();
        if (picture.isNull()) {
            emit failed(Failure::unreadable, QStringLiteral("the X server gave no picture of ") + screen->name());
            return;
        }
        emit captured(picture, screen->geometry());
    }
};

}  // namespace

std::unique_ptr<Screen_capture> x11_screen_capture()
{
    return std::make_unique<X11_screen_capture>();
}

std::unique_ptr<Screen_capture> portal_screen_capture()
{
    return std::make_unique<Portal_screen_capture>();
}

}  // namespace platform
