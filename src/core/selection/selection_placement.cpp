/*
 * Pure geometry: each function turns a few rectangles into the top-left point of a window.
 */
#include "core/selection/selection_placement.h"

#include <algorithm>

QPoint popup_position(QPoint at, QSize frame, const QRect& available)
{
    QRect r(at, frame);
    // Example: available.right() 1919, at.x 1800, width 200 gives right 1999; moving left by 80 +
    // 1 leaves left 1719 and right 1918.
    if (r.right() > available.right())
        r.moveLeft(r.left() - (r.right() - available.right()) - 1);
    if (r.bottom() > available.bottom())
        r.moveTop(r.top() - (r.bottom() - available.bottom()) - 1);
    return r.topLeft();
}

QPoint context_menu_position(const QRect& launcher, QSize menu, const QRect& screen)
{
    int x = launcher.x() + launcher.width() - 25 - menu.width();
    // The lower clamp is 0, not screen.left().
    x = std::max(std::min(x, screen.right() - menu.width()), 0);
    const int above = launcher.y() - 12;
    // A launcher below the screen puts the menu's bottom on the screen's bottom row.
    int y = above > screen.bottom() ? screen.bottom() - menu.height() : above - menu.height();
    y = std::max(y, 0);
    return {x, y};
}

QPoint place_without_pointer(const QRect& launcher, QSize button, const QRect& available)
{
    // The hub moves the button to the reported point plus this.
    const QPoint button_offset(5, 10);
    const int margin = 12;
    QPoint top_left;
    if (!launcher.isEmpty() && available.intersects(launcher)) {
        // Example: launcher (1800, 500, 100 × 60), button 40 × 30 gives (1748, 515), returned as
        // (1743, 505).
        top_left = QPoint(launcher.left() - margin - button.width(),
                          launcher.top() + (launcher.height() - button.height()) / 2);
        // No room on its left (dragged to the left edge): on its right.
        if (top_left.x() < available.left())
            top_left.setX(launcher.right() + 1 + margin);
    } else {
        top_left = QPoint(available.right() + 1 - margin - button.width(),
                          available.bottom() + 1 - margin - button.height());
    }
    top_left.setX(qBound(available.left(), top_left.x(), available.right() + 1 - button.width()));
    top_left.setY(qBound(available.top(), top_left.y(), available.bottom() + 1 - button.height()));
    return top_left - button_offset;
}
