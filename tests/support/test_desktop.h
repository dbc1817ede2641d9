#pragma once
// The desktop's own services (the tests' desktop is an X server; a Wayland session's services
// work there too, as they do through XWayland) with the sound server and the secret store a test
// controls; a null one stays the desktop's. Translucent windows are blended, as under a
// compositing manager, so that what the windows draw does not depend on the test's X server.
#include "app/desktop_services.h"
#include "platform/audio_device.h"
#include "platform/fake/compositing_fake.h"
#include "platform/secret_store.h"

#include <memory>

inline Desktop_services test_desktop(std::shared_ptr<platform::Audio_system> audio,
                                     std::shared_ptr<platform::Secret_store> secrets = nullptr,
                                     Desktop_session session = Desktop_session::x11)
{
    Desktop_services services = desktop_services(session);
    if (audio)
        services.audio = std::move(audio);
    if (secrets)
        services.secrets = std::move(secrets);
    services.compositing = std::make_unique<platform::Compositing_fake>(true);
    return services;
}
