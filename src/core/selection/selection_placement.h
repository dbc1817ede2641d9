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

// Where a selection report goes when the pointer's place is unknown (Wayland): the point the
// translate button is placed from (it opens 5 px right of and 10 px below the point), so that the
// button of size `button` sits left of the launcher (right of it where there is no room), level
// with its middle, or, with no launcher on the screen (`launcher` empty), in the bottom-right
// corner of `available`, clear of the edges. It stays inside `available` in every case.
QPoint place_without_pointer(const QRect& launcher, QSize button, const QRect& available);
