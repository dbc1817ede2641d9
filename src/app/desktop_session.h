#pragma once
// Which kind of desktop session the program was started in. The program itself always talks X11
// (through XWayland on a Wayland desktop), so the display it draws on does not tell: the session
// does, and it decides how the screen is read and what starts a selection translation.
#include <QString>

enum class Desktop_session { x11, wayland };

struct Session_facts {
    QString wayland_display;    // WAYLAND_DISPLAY
    QString session_type;       // XDG_SESSION_TYPE
    QString current_desktop;    // XDG_CURRENT_DESKTOP, for the log
};

Session_facts session_facts_from_environment();
Desktop_session detect_session(const Session_facts& facts);
// One line for the log: the session and what told.
QString describe_session(const Session_facts& facts);
