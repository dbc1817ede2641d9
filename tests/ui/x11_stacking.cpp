/*
 * Each cover object and each query opens a separate display connection. The cover window is a
 * plain window mapped raised, and the destructor destroys it along with its connection.
 * x11_is_above lifts each window to its top-level ancestor through top_level, then compares their
 * positions among the root's children.
 */
#include "x11_stacking.h"

#include <X11/Xlib.h>

struct X11_cover_window::Connection {
    Display* display = nullptr;
};

X11_cover_window::X11_cover_window(const char* display_name, int x, int y, int width, int height)
    : connection_(std::make_unique<Connection>())
{
    Display* display = XOpenDisplay(display_name);
    if (!display)
        return;
    connection_->display = display;
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, unsigned(width), unsigned(height), 0,
                                  BlackPixel(display, screen), WhitePixel(display, screen));
    // Mapped raised so that it starts on top of the stacking order; XSync makes the window exist
    // on the server before the constructor returns.
    XMapRaised(display, window_);
    XSync(display, False);
}

X11_cover_window::~X11_cover_window()
{
    if (!connection_->display)
        return;
    XDestroyWindow(connection_->display, window_);
    XCloseDisplay(connection_->display);
}

namespace {

// The top-level window that holds `window` (itself, or the frame around it), or 0.
Window top_level(Display* display, Window root, Window window)
{
    for (;;) {
        Window root_return = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root_return, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        // A window whose parent is the root is itself top-level; a frame that a window manager put
        // around it is found by climbing one parent at a time.
        if (parent == root)
            return window;
        if (parent == 0)
            return 0;
        window = parent;
    }
}

}  // namespace

bool x11_is_above(const char* display_name, unsigned long upper, unsigned long lower)
{
    Display* display = XOpenDisplay(display_name);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const Window up = top_level(display, root, upper), low = top_level(display, root, lower);
    int up_index = -1, low_index = -1;
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The root's children come bottom first.
    if (up && low && XQueryTree(display, root, &root_return, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == up)
                up_index = int(i);
            if (children[i] == low)
                low_index = int(i);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    // A higher index means higher in the stack; if either window was not found, the answer is
    // false.
    return up_index >= 0 && low_index >= 0 && up_index > low_index;
}
