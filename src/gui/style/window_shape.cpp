/*
 * Builds the ground colour and shapes for translucent windows. rounded_region makes a rectangle
 * with chosen corners rounded, and opaque_region takes a pixmap's non-transparent pixels.
 * apply_window_shape sets such a region as the window's mask only when there is no compositing,
 * and clears any mask when there is.
 */
#include "gui/style/window_shape.h"

#include <QBitmap>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

QString frosted_ground(bool compositing)
{
    return compositing ? QStringLiteral("rgba(255,255,255,60%)") : QStringLiteral("rgb(242,242,242)");
}

QRegion rounded_region(const QSize& size, int radius, std::initializer_list<Qt::Corner> rounded)
{
    const QRect all(QPoint(0, 0), size);
    QPainterPath path;
    path.addRoundedRect(all, radius, radius);
    // The rounded rectangle's curves become a polygon approximation before turning into a region.
    QRegion region(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    // The square corners are the rounded rectangle's with their quarter squares put back.
    const QSize corner(radius, radius);
    const auto square = [&](Qt::Corner c) { return std::find(rounded.begin(), rounded.end(), c) == rounded.end(); };
    if (square(Qt::TopLeftCorner))
        region += QRect(all.topLeft(), corner);
    if (square(Qt::TopRightCorner))
        region += QRect(QPoint(all.right() - radius + 1, all.top()), corner);
    if (square(Qt::BottomLeftCorner))
        region += QRect(QPoint(all.left(), all.bottom() - radius + 1), corner);
    if (square(Qt::BottomRightCorner))
        region += QRect(QPoint(all.right() - radius + 1, all.bottom() - radius + 1), corner);
    // The intersection drops anything outside the rectangle of `size`.
    return region & all;
}

QRegion opaque_region(const QPixmap& pixmap)
{
    // A pixmap without alpha is opaque everywhere, so its whole rectangle is returned.
    if (!pixmap.hasAlpha())
        return QRegion(pixmap.rect());
    return QRegion(pixmap.mask());
}

void apply_window_shape(QWidget* window, bool compositing, const QRegion& shape)
{
    if (compositing)
        window->clearMask();
    else
        window->setMask(shape);
}
