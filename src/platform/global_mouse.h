#pragma once
// The left mouse button and the pointer's movement anywhere on the desktop, whichever program's
// window they happen over. Events reach the receiver on the thread the object lives on (the GUI
// thread), never on the one that listens to the display, so a slow receiver cannot hold the
// desktop's input up. Points are global screen coordinates.
#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>

namespace platform {

class Global_mouse : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Global_mouse() override = default;

    // Starts listening; an empty result on success, otherwise why the desktop cannot be
    // listened to (for the log). Starting twice is harmless.
    virtual QString start() = 0;
    // Stops listening; events still on their way are dropped.
    virtual void stop() = 0;
    virtual bool is_started() const = 0;

signals:
    void left_button_pressed(QPoint point);
    // Movements that follow one another without a button event between them may arrive as one.
    void mouse_moved(QPoint point);
    void left_button_released(QPoint point);
};

// The desktop's own: the X server's input as its RECORD extension reports it.
std::unique_ptr<Global_mouse> desktop_global_mouse();

}  // namespace platform
