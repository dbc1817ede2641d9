#pragma once
// The pacing components' notion of now: seconds of a monotonic clock at millisecond resolution.
#include <chrono>
#include <cstdint>

template <typename Clock>
double pacing_now()
{
    const std::int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return static_cast<double>(ns / 1000000) / 1000.0;
}
