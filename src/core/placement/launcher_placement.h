#pragma once
// Where the floating launcher sits (against the right edge of the available area of the strip's
// screen, 200 rows above its bottom, and never over the strip's buttons), and how a window is
// kept inside a screen's usable area.
#include <QPoint>
#include <QRect>
#include <QSize>

inline QPoint floating_window_position(const QRect& available, const QSize& launcher)
{
    // right() and bottom() are the last column and row inside the area.
    return {available.right() - launcher.width(), available.bottom() - launcher.height() - 200};
}

// The launcher's place once the strip is where it is: unchanged when the two do not overlap,
// otherwise just above the strip (a strip made taller by a larger font grows upwards into the
// launcher's default place), but never above the top of the available area.
QPoint launcher_clear_of_strip(const QRect& launcher, const QRect& strip, const QRect& available);

// `window` moved into `available`: unchanged when it lies inside, otherwise shifted by as little
// as fits; a window larger than the area keeps its top-left corner in it.
QPoint inside_area(const QRect& window, const QRect& available);
