#include "core/selection/selection_placement.h"

#include <algorithm>

QPoint popup_position(QPoint at, QSize frame, const QRect& available)
{
    QRect r(at, frame);
    if (r.right() > available.right())
        r.moveLeft(r.left() - (r.right() - available.right()) - 1);
    if (r.bottom() > available.bottom())
        r.moveTop(r.top() - (r.bottom() - available.bottom()) - 1);
    return r.topLeft();
}

QPoint context_menu_position(const QRect& launcher, QSize menu, const QRect& screen)
{
    int x = launcher.x() + launcher.width() - 25 - menu.width();
    x = std::max(std::min(x, screen.right() - menu.width()), 0);
    const int above = launcher.y() - 12;
    int y = above > screen.bottom() ? screen.bottom() - menu.height() : above - menu.height();
    y = std::max(y, 0);
    return {x, y};
}
