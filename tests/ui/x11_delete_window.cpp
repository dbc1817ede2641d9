/*
 * Opens its own connection and sends the window a WM_PROTOCOLS client message naming
 * WM_DELETE_WINDOW. It flushes so the event leaves before the connection closes, and it returns
 * whether XSendEvent accepted the event; it returns false when the display cannot be opened.
 */
#include "x11_delete_window.h"

#include <X11/Xlib.h>

bool send_wm_delete_window(const char* display_name, unsigned long window)
{
    Display* display = XOpenDisplay(display_name);
    if (!display)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const Status ok = XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
    return ok != 0;
}
