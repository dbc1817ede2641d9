#include "platform/com_init.h"

namespace platform {
Com_result com_initialize() { return {}; }
void com_uninitialize() {}
}  // namespace platform
