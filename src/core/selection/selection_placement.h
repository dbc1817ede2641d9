#pragma once
// Where the small selection windows go. Rectangles follow Qt: right() and bottom() are the last
// column and row inside.
#include <QPoint>
#include <QRect>
#include <QSize>

// The popup opens at `at`; where its frame would cross the right or bottom edge of `available`
// it is shifted left or up until that edge of the frame lies one pixel inside.
QPoint popup_position(QPoint at, QSize frame, const QRect& available);

// The launcher's menu opens above the launcher, near its right end, kept on `screen`.
QPoint context_menu_position(const QRect& launcher, QSize menu, const QRect& screen);
