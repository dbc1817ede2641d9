#pragma once
// A picture of the screen, asked for and delivered by a signal: on X11 the program reads the
// screen itself (the answer comes inside request()), on Wayland the desktop's portal takes the
// picture (and may first ask the user; the answer comes later). Exactly one of the three signals
// answers each request, on the thread the object lives on.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>

namespace platform {

class Screen_capture : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        refused,      // the desktop or the user did not allow it
        canceled,     // the user closed the desktop's screenshot dialog
        no_service,   // this desktop has no way to take one (no portal, no screen)
        no_answer,    // the desktop did not answer in time
        unreadable,   // an answer came, but its picture could not be read
    };
    Q_ENUM(Failure)

    using QObject::QObject;
    ~Screen_capture() override = default;

    // For the log: which way the picture is taken.
    virtual QString name() const = 0;
    // Asks for a picture of the screen whose geometry (logical pixels, desktop coordinates) is
    // `screen`. A request while another one runs is answered with that one's answer only.
    virtual void request(const QRect& screen) = 0;
    virtual bool is_busy() const = 0;

signals:
    // The whole of the requested screen; its device-pixel ratio maps it onto `screen`.
    void captured(const QImage& picture, const QRect& screen);
    // The desktop let the user pick a region in its own dialog: this is that region, already
    // chosen, in the desktop's pixels.
    void region_picked(const QImage& picture);
    // `detail` is for the log only.
    void failed(platform::Screen_capture::Failure why, const QString& detail);
};

// The X server's screen, read by the program itself (QScreen::grabWindow).
std::unique_ptr<Screen_capture> x11_screen_capture();
// The desktop portal on the session bus.
std::unique_ptr<Screen_capture> portal_screen_capture();

}  // namespace platform
