/*
 * Moves the launcher just above a strip it overlaps, and shifts a window into a screen's usable
 * area using Qt's inclusive right() and bottom().
 */
#include "core/placement/launcher_placement.h"

#include <algorithm>

namespace {
constexpr int gap_above_strip = 10;
}  // namespace

QPoint launcher_clear_of_strip(const QRect& launcher, const QRect& strip, const QRect& available)
{
    if (!launcher.intersects(strip))
        return launcher.topLeft();
    // Example: strip top 900 and launcher height 50 give y 840, raised to the area's top when that
    // lies lower.
    const int y = std::max(available.top(), strip.top() - gap_above_strip - launcher.height());
    return {launcher.x(), y};
}

QPoint inside_area(const QRect& window, const QRect& available)
{
    // right() and bottom() are the last column and row inside.
    const int x = std::max(available.left(), std::min(window.x(), available.right() + 1 - window.width()));
    const int y = std::max(available.top(), std::min(window.y(), available.bottom() + 1 - window.height()));
    return {x, y};
}
