#pragma once
// Per-thread initialisation of the platform's component system before audio devices are used.
// Nothing needs initialising on Linux; the calls keep the worker's start-up shape.
namespace platform {
struct Com_result {
    bool ok = true;
    long hr = 0;
};
Com_result com_initialize();
void com_uninitialize();
}  // namespace platform
