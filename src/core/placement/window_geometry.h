#pragma once
// Where the subtitle strip sits on a screen and what a point on its edge means. Plain arithmetic,
// kept apart from the window so the rules can be checked without a display.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// The strip on a screen whose usable area (without panels) is `available`: it keeps its width
// unless that would not fit, in which case it leaves 5 pixels on each side; it is centred, and
// its bottom edge stays 10 pixels above the bottom of the area. The height never changes.
QRect strip_geometry(const QRect& available, const QSize& window_size);

// Zones of the frameless strip. The numbers are the desktop hit-test codes the window system
// speaks on Windows, so logs and tests read the same on every platform.
enum class Hit_zone : int {
    none = 0,  // leave the event to the widget under the cursor
    caption = 2,
    left = 10,
    right = 11,
    top = 12,
    top_left = 13,
    top_right = 14,
    bottom = 15,
    bottom_left = 16,
    bottom_right = 17,
};

struct Strip_hit_query {
    QPoint cursor;       // screen coordinates
    QRect window;        // the window's frame in screen coordinates
    QSize minimum_size;  // a direction whose minimum equals its maximum cannot be resized
    QSize maximum_size;
    bool maximized = false;
    bool on_bare_background = false;  // no child widget under the cursor
};

// The 5-pixel borders resize the strip, except in the 470 x 30 corner at the top right where
// the menu buttons sit; the bare background moves it.
Hit_zone strip_hit_test(const Strip_hit_query& q);

// The window edges a resize zone drags; empty for the other zones.
Qt::Edges hit_zone_edges(Hit_zone zone);
// The cursor that tells the user a border can be dragged; the arrow elsewhere.
Qt::CursorShape hit_zone_cursor(Hit_zone zone);
