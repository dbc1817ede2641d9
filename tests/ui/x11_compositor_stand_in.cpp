/*
 * Takes the screen's compositing-manager selection on a connection of its own: the constructor
 * opens the display and gives up if it cannot or if the selection already has an owner; otherwise
 * it creates a 1 x 1 window and makes that window the owner.
 */
#include "x11_compositor_stand_in.h"

#include <X11/Xlib.h>
#include <string>

namespace {

Atom cm_selection(Display* display)
{
    // On screen 0 the atom is _NET_WM_CM_S0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XInternAtom(display, name.c_str(), False);
}

}  // namespace

struct X11_compositor_stand_in::Connection {
    Display* display = nullptr;
    Window window = 0;
    bool owner = false;
};

X11_compositor_stand_in::X11_compositor_stand_in(const char* display_name) : connection_(std::make_unique<Connection>())
{
    Display* display = XOpenDisplay(display_name);
    if (!display)
        return;
    connection_->display = display;
    const Atom selection = cm_selection(display);
    if (XGetSelectionOwner(display, selection) != None)
        return;
    connection_->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, connection_->window, CurrentTime);
    // Reading the owner back tells whether the server granted the selection; only then does
    // owns_selection() return true.
    connection_->owner = XGetSelectionOwner(display, selection) == connection_->window;
    XSync(display, False);
}

X11_compositor_stand_in::~X11_compositor_stand_in()
{
    if (!connection_->display)
        return;
    // Closing the connection destroys the window, which ends the ownership.
    XCloseDisplay(connection_->display);
}

bool X11_compositor_stand_in::owns_selection() const
{
    return connection_->owner;
}

bool x11_compositing_manager_runs(const char* display_name)
{
    Display* display = XOpenDisplay(display_name);
    if (!display)
        return false;
    const bool runs = XGetSelectionOwner(display, cm_selection(display)) != None;
    XCloseDisplay(display);
    return runs;
}
