#pragma once
// What a compositing manager announces of itself: the ownership of the screen's _NET_WM_CM_S<n>
// selection, held by a connection of the test's own while the object lives. Kept apart because
// Xlib's macros clash with GoogleTest's names.
#include <memory>

class X11_compositor_stand_in {
public:
    explicit X11_compositor_stand_in(const char* display_name);
    ~X11_compositor_stand_in();
    // False where the X server could not be reached or the selection had another owner.
    bool owns_selection() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// Whether anything owns the default screen's _NET_WM_CM_S<n> selection now.
bool x11_compositing_manager_runs(const char* display_name);
