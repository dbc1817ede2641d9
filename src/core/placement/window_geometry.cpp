/*
 * Computes the strip's default rectangle on a screen and sorts a cursor point on the frameless
 * strip into a hit zone. The zone then maps to the Qt edges a resize drags and to a cursor shape;
 * zones that do not resize map to no edges and the arrow.
 */
#include "core/placement/window_geometry.h"

#include <algorithm>

QRect strip_geometry(const QRect& available, const QSize& window_size)
{
    int w = window_size.width();
    // Example: a 1920-wide strip on a 1920-wide area becomes 1910 wide; an area narrower than 10
    // gives width 0.
    if (w >= available.width())
        w = std::max(available.width() - 10, 0);
    const int x = available.left() + (available.width() - w) / 2;
    // Example: area top 0, height 1040 and strip height 100 give y 930.
    const int y = std::max(available.top() + available.height() - window_size.height() - 10, 0);
    return QRect(x, y, w, window_size.height());
}

Hit_zone strip_hit_test(const Strip_hit_query& q)
{
    if (q.maximized)
        return Hit_zone::none;

    // Right and bottom are exclusive here, as in the window system's rectangles.
    const int left = q.window.x();
    const int top = q.window.y();
    const int right = left + q.window.width();
    const int bottom = top + q.window.height();
    const int x = q.cursor.x();
    const int y = q.cursor.y();

    // Inside the window this corner is 470 columns by 30 rows; no border resizes there, so the
    // menu buttons get the clicks.
    const bool in_menu_corner = x >= right - 469 && y <= top + 29;
    if (!in_menu_corner) {
        // A direction whose minimum equals its maximum is fixed, so its borders are not zones.
        const bool h_resizable = q.minimum_size.width() != q.maximum_size.width();
        const bool v_resizable = q.minimum_size.height() != q.maximum_size.height();
        // Left and top borders are the first 5 columns or rows; right and bottom are the last 5
        // before the exclusive edge.
        const bool on_left = h_resizable && x >= left && x <= left + 4;
        const bool on_right = h_resizable && x >= right - 5 && x < right;
        const bool on_top = v_resizable && y >= top && y <= top + 4;
        const bool on_bottom = v_resizable && y >= bottom - 5 && y < bottom;

        // Corners are tested before single borders, so a point on two borders resizes diagonally.
        if (on_top && on_left)
            return Hit_zone::top_left;
        if (on_top && on_right)
            return Hit_zone::top_right;
        if (on_bottom && on_left)
            return Hit_zone::bottom_left;
        if (on_bottom && on_right)
            return Hit_zone::bottom_right;
        if (on_left)
            return Hit_zone::left;
        if (on_right)
            return Hit_zone::right;
        if (on_top)
            return Hit_zone::top;
        if (on_bottom)
            return Hit_zone::bottom;
    }
    // Off every border, bare background drags the window; over a child widget the event is left to
    // it.
    return q.on_bare_background ? Hit_zone::caption : Hit_zone::none;
}

Qt::Edges hit_zone_edges(Hit_zone zone)
{
    switch (zone) {
    case Hit_zone::left: return Qt::LeftEdge;
    case Hit_zone::right: return Qt::RightEdge;
    case Hit_zone::top: return Qt::TopEdge;
    case Hit_zone::bottom: return Qt::BottomEdge;
    case Hit_zone::top_left: return Qt::TopEdge | Qt::LeftEdge;
    case Hit_zone::top_right: return Qt::TopEdge | Qt::RightEdge;
    case Hit_zone::bottom_left: return Qt::BottomEdge | Qt::LeftEdge;
    case Hit_zone::bottom_right: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

Qt::CursorShape hit_zone_cursor(Hit_zone zone)
{
    switch (zone) {
    case Hit_zone::left:
    case Hit_zone::right: return Qt::SizeHorCursor;
    case Hit_zone::top:
    case Hit_zone::bottom: return Qt::SizeVerCursor;
    case Hit_zone::top_left:
    case Hit_zone::bottom_right: return Qt::SizeFDiagCursor;
    case Hit_zone::top_right:
    case Hit_zone::bottom_left: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}
