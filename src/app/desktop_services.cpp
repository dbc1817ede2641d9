#include "app/desktop_services.h"

#include "platform/audio_device.h"
#include "platform/global_mouse.h"
#include "platform/secret_store.h"
#include "platform/text_selection.h"
#include "platform/web_view.h"

Desktop_services desktop_services()
{
    Desktop_services s;
    s.audio = platform::default_audio_system();
    s.secrets = platform::default_secret_store();
    s.web_views = platform::desktop_web_view_factory();
    s.mouse = platform::desktop_global_mouse();
    s.selection = platform::desktop_text_selection();
    return s;
}
