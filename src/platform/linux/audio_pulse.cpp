#include "platform/audio_device.h"

namespace platform {

std::shared_ptr<Audio_system> default_audio_system()
{
    return nullptr;
}

}  // namespace platform
