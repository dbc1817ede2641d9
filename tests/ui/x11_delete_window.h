#pragma once
// Asks an X11 window to close, as a window manager's close button does (WM_DELETE_WINDOW).
// Kept apart because Xlib's macros clash with GoogleTest's names.
bool send_wm_delete_window(const char* display_name, unsigned long window);
