#include "app/desktop_services.h"

#include "platform/audio_device.h"
#include "platform/secret_store.h"
#include "platform/web_view.h"

Desktop_services desktop_services(Desktop_session session)
{
    Desktop_services s;
    s.audio = platform::default_audio_system();
    s.secrets = platform::default_secret_store();
    s.web_views = platform::desktop_web_view_factory();
    s.selection = platform::desktop_text_selection();
    if (session == Desktop_session::wayland) {
        // The program runs through XWayland: the X server sees the pointer only over X11
        // windows and shows X11 clients no picture of the screen, while the compositor keeps
        // the PRIMARY selection in step with its Wayland programs'.
        s.screen_capture = platform::portal_screen_capture();
        s.compositing = platform::always_compositing();
        s.description = QStringLiteral("selection: PRIMARY selection changes (no global mouse); screen: ");
    } else {
        s.mouse = platform::desktop_global_mouse();
        s.screen_capture = platform::x11_screen_capture();
        s.compositing = platform::x11_compositing();
        s.description = QStringLiteral("selection: X11 RECORD mouse and PRIMARY selection; screen: ");
    }
    s.description += s.screen_capture->name();
    return s;
}
