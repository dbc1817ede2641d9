#include "platform/process_age.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

double process_age_ms()
{
    // Field 22 of /proc/self/stat: the start in clock ticks after boot. The command name (field
    // 2) may hold spaces and parentheses, so counting starts after its closing parenthesis.
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return -1;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    const char* p = nullptr;
    for (const char* c = buffer; *c; ++c)
        if (*c == ')')
            p = c;
    if (!p)
        return -1;
    unsigned long long start_ticks = 0;
    // After ")": state (3) and fields 4 to 21, then the start time (22).
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start_ticks) != 1)
        return -1;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double ticks_per_second = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(start_ticks) / ticks_per_second) * 1000.0;
}
