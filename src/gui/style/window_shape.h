#pragma once
// The shape of a window that is translucent by design (the strip, the launcher and its menu, the
// button beside a selection). With a compositing manager such a window has no mask: its
// transparent parts show what lies under it and its rounded edges blend. Without one the X
// server would show the transparent parts black, so the window is cut to its shape instead and
// paints itself opaque.
#include <QRegion>
#include <QSize>
#include <QString>
#include <Qt>
#include <initializer_list>

class QPixmap;
class QWidget;

// The frosted ground of the launcher and its menu: white, half covering what lies under it, or
// an opaque light grey where nothing would blend it.
QString frosted_ground(bool compositing);
// A rectangle of `size` whose corners in `rounded` are quarter circles of `radius`.
QRegion rounded_region(const QSize& size, int radius,
                       std::initializer_list<Qt::Corner> rounded = {Qt::TopLeftCorner, Qt::TopRightCorner,
                                                                    Qt::BottomLeftCorner, Qt::BottomRightCorner});
// The pixels of `pixmap` that are not fully transparent.
QRegion opaque_region(const QPixmap& pixmap);
// Cuts `window` to `shape` without compositing, and takes the cut back with it.
void apply_window_shape(QWidget* window, bool compositing, const QRegion& shape);
