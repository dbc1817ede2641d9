#pragma once
// Whether the desktop blends translucent windows with what lies under them. On X11 that takes a
// compositing manager; without one the X server shows a translucent window's pixels as they are,
// so its transparent corners turn black and a half-transparent ground turns grey. The windows
// that are translucent by design ask this and draw an opaque look of the same shape instead.
#include <QObject>
#include <memory>

namespace platform {

class Compositing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Compositing() override = default;

    virtual bool is_active() const = 0;

signals:
    // A compositing manager started or ended.
    void changed(bool active);
};

// The X server's answer: a compositing manager owns the screen's _NET_WM_CM_S<n> selection, and
// a change of that owner is reported as it happens. Where no X server can be reached, inactive.
std::unique_ptr<Compositing> x11_compositing();
// A Wayland compositor always blends its windows (XWayland's included).
std::unique_ptr<Compositing> always_compositing();

}  // namespace platform
