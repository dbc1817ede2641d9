#pragma once
// The desktop services the program runs on: the sound server, the secret store, the embedded
// browser and the global mouse and selection of the selection hook. The application object is
// handed one set; desktop_services() picks the desktop's own, tests hand fakes.
#include "platform/global_mouse.h"
#include "platform/text_selection.h"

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
    // Both or neither: without them the desktop offers no selection translation.
    std::unique_ptr<platform::Global_mouse> mouse;
    std::unique_ptr<platform::Text_selection> selection;
};

// This desktop's services. The only caller of the platform factories.
Desktop_services desktop_services();
