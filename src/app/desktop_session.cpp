#include "app/desktop_session.h"

#include <QtGlobal>

Session_facts session_facts_from_environment()
{
    Session_facts facts;
    facts.wayland_display = qEnvironmentVariable("WAYLAND_DISPLAY");
    facts.session_type = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.current_desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    return facts;
}

Desktop_session detect_session(const Session_facts& facts)
{
    // Either tells: the login manager sets the session type, the compositor names its display
    // (also where no login manager knows of it, as with a compositor started by hand).
    if (facts.session_type.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
        return Desktop_session::wayland;
    if (!facts.wayland_display.isEmpty())
        return Desktop_session::wayland;
    return Desktop_session::x11;
}

QString describe_session(const Session_facts& facts)
{
    const QString kind = detect_session(facts) == Desktop_session::wayland ? QStringLiteral("Wayland")
                                                                          : QStringLiteral("X11");
    return QStringLiteral("%1 session (XDG_SESSION_TYPE=%2, WAYLAND_DISPLAY=%3, XDG_CURRENT_DESKTOP=%4)")
        .arg(kind,
             facts.session_type.isEmpty() ? QStringLiteral("unset") : facts.session_type,
             facts.wayland_display.isEmpty() ? QStringLiteral("unset") : facts.wayland_display,
             facts.current_desktop.isEmpty() ? QStringLiteral("unset") : facts.current_desktop);
}
