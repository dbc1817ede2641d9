#pragma once
// Measures of captured audio used by the tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

inline int peak_of(const std::vector<std::int16_t>& s)
{
    int peak = 0;
    for (std::int16_t x : s)
        peak = std::max(peak, std::abs(int(x)));
    return peak;
}

inline double rms_of(const std::vector<std::int16_t>& s)
{
    if (s.empty())
        return 0.0;
    double sum = 0.0;
    for (std::int16_t x : s)
        sum += double(x) * x;
    return std::sqrt(sum / s.size());
}

// Samples from the first to the last one louder than `fraction` of the peak.
inline std::size_t voiced_span(const std::vector<std::int16_t>& s, double fraction = 0.05)
{
    const int threshold = std::max(1, int(peak_of(s) * fraction));
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(int(s[i])) >= threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    return first < s.size() ? last - first + 1 : 0;
}
