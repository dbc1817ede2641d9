#pragma once
// The desktop services the program runs on: the sound server, the secret store, the embedded
// browser, the global mouse and selection of the selection hook and the way the screen is read.
// The application object is handed one set; desktop_services() picks the session's own, tests
// hand fakes.
#include "app/desktop_session.h"
#include "platform/compositing.h"
#include "platform/global_mouse.h"
#include "platform/screen_capture.h"
#include "platform/text_selection.h"

#include <QString>
#include <memory>

namespace platform {
class Audio_system;
class Secret_store;
class Web_view_factory;
}  // namespace platform

struct Desktop_services {
    std::shared_ptr<platform::Audio_system> audio;
    std::shared_ptr<platform::Secret_store> secrets;
    std::shared_ptr<platform::Web_view_factory> web_views;
    // Without a selection the desktop offers no selection translation. With a selection but no
    // mouse (a Wayland session) a change of the selection alone starts one.
    std::unique_ptr<platform::Global_mouse> mouse;
    std::unique_ptr<platform::Text_selection> selection;
    // Null: the overlay reads the screen itself.
    std::unique_ptr<platform::Screen_capture> screen_capture;
    // Whether translucent windows are blended with what lies under them.
    std::unique_ptr<platform::Compositing> compositing;
    // For the log: the session and what was picked for it.
    QString description;
};

// The services of a session of this kind. The only caller of the platform factories.
Desktop_services desktop_services(Desktop_session session);
