#pragma once
// Stacking order of top-level X11 windows, for tests that check what a program brought to the
// front. Without a window manager the windows are the root's own children, so the X server's
// order is the order on screen. Kept apart because Xlib's macros clash with GoogleTest's names.
#include <memory>

// A plain window of the test's own, laid over a region of the screen; gone with the object.
class X11_cover_window {
public:
    X11_cover_window(const char* display_name, int x, int y, int width, int height);
    ~X11_cover_window();
    unsigned long id() const { return window_; }

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    unsigned long window_ = 0;
};

// True when `upper` lies above `lower`; false when it does not or either is not a top-level window.
bool x11_is_above(const char* display_name, unsigned long upper, unsigned long lower);
