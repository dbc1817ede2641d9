// The strip's places as read back from the settings file: whatever the file holds, the parsed
// places are kept few, and those restored lie inside the screen they go to.
#include "core/placement/strip_places.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const std::vector<Strip_place> places = parse_strip_places(text);
    if (places.size() > 8)
        std::abort();
    if (parse_strip_places(strip_places_text(places)) != places)
        std::abort();
    const std::vector<Screen_area> screens{{"eDP-1", QRect(0, 0, 1920, 1040)}, {"HDMI-1", QRect(1920, 0, 1280, 1024)}};
    const auto restored = restored_strip(places, screens, 182);
    if (restored && !restored->available.contains(restored->geometry))
        std::abort();
    return 0;
}
