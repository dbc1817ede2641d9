// The compositing manager of the X server's default screen, watched through its own connection:
// XFixes reports every change of the _NET_WM_CM_S<n> selection's owner, whose appearance and
// disappearance are a compositing manager starting and ending.
#include "platform/compositing.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace platform {

namespace {

class X11_compositing : public Compositing {
public:
    X11_compositing()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        int error_base = 0;
        if (!XFixesQueryExtension(display_, &event_base_, &error_base)) {
            // Without change reports the answer at start is all there is.
            event_base_ = -1;
        }
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display_));
        selection_ = XInternAtom(display_, name.constData(), False);
        if (event_base_ >= 0) {
            XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), selection_,
                                       XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                           XFixesSelectionClientCloseNotifyMask);
            notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { read_events(); });
        }
        active_ = owner_present();
    }

    ~X11_compositing() override
    {
        delete notifier_;
        if (display_)
            XCloseDisplay(display_);
    }

    bool is_active() const override { return active_; }

private:
    bool owner_present() const { return XGetSelectionOwner(display_, selection_) != None; }

    void read_events()
    {
        bool owner_changed = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == event_base_ + XFixesSelectionNotify)
                owner_changed = true;
        }
        if (!owner_changed)
            return;
        const bool now = owner_present();
        if (now == active_)
            return;
        active_ = now;
        emit changed(active_);
    }

    Display* display_ = nullptr;
    Atom selection_ = None;
    int event_base_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};

class Always_compositing : public Compositing {
public:
    bool is_active() const override { return true; }
};

}  // namespace

std::unique_ptr<Compositing> x11_compositing()
{
    return std::make_unique<X11_compositing>();
}

std::unique_ptr<Compositing> always_compositing()
{
    return std::make_unique<Always_compositing>();
}

}  // namespace platform
