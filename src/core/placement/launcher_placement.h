#pragma once
// Where the floating launcher sits: against the right edge of the available area of the strip's
// screen, 200 rows above its bottom.
#include <QPoint>
#include <QRect>
#include <QSize>

inline QPoint floating_window_position(const QRect& available, const QSize& launcher)
{
    // right() and bottom() are the last column and row inside the area.
    return {available.right() - launcher.width(), available.bottom() - launcher.height() - 200};
}
