/*
 * Tracks a screenshot selection through press, move and release: the first drag draws a rectangle
 * from an anchor, and later presses inside it move it while presses near its edges resize it;
 * hovering picks the pointer shape. gesture() derives the current gesture from the flags that
 * press sets, and move and release dispatch on it. Release commits sel_ into reference_, which the
 * next move or resize measures from. A selection counts only once it is at least 2 x 2 and its
 * width plus height exceeds 7. Free functions place the button bar, the eight handles and the size
 * label around a selection.
 */
#include "core/screenshot/selection_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace screenshot {

namespace {

// Pointer shapes follow the pointer within 3 pixels of a line; a press grabs within 5.
constexpr int k_hover_tolerance = 3;
constexpr int k_grab_tolerance = 5;

bool within(int a, int b, int tolerance)
{
    return std::abs(a - b) <= tolerance;
}

bool between(int v, int low, int high)
{
    return v >= low && v <= high;
}

Selection_rect spanning(QPoint a, QPoint b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y())};
}

}  // namespace

void Selection_geometry::reset()
{
    // Everything returns to defaults except the screen rectangle, which move_to needs to bound
    // moves.
    const QRect screen = screen_;
    *this = Selection_geometry();
    screen_ = screen;
}

Gesture Selection_geometry::gesture() const
{
    if (!has_selection_ && button_down_)
        return Gesture::drawing;
    // Moving and resizing count only once the pointer has left the press point, so a click without
    // motion stays idle.
    if (has_selection_ && resizing_ && current_ != press_)
        return Gesture::resizing;
    if (has_selection_ && moving_ && current_ != press_)
        return Gesture::moving;
    if (has_selection_ && !button_down_ && !moving_ && !resizing_)
        return Gesture::hovering;
    return Gesture::idle;
}

void Selection_geometry::press(QPoint p)
{
    button_down_ = true;
    press_ = p;
    current_ = p;
    if (!has_selection_) {
        anchor_ = p;
        sel_ = {p.x(), p.y(), 0, 0};
        return;
    }
    const Selection_rect& s = sel_;
    const int g = k_grab_tolerance;
    // A press more than 5 pixels inside every edge starts a move; a press nearer an edge is
    // checked for a resize instead.
    if (p.x() > s.left() + g && p.x() < s.right() - g && p.y() > s.top() + g && p.y() < s.bottom() - g) {
        moving_ = true;
        move_start_ = p;
        return;
    }
    // An edge grabs within 5 pixels of its line and up to 5 pixels past its ends, so corners are
    // included; a press farther out starts nothing.
    const bool on_vertical_edge = (within(p.x(), s.left(), g) || within(p.x(), s.right(), g)) &&
                                  between(p.y(), s.top() - g, s.bottom() + g);
    const bool on_horizontal_edge = (within(p.y(), s.top(), g) || within(p.y(), s.bottom(), g)) &&
                                    between(p.x(), s.left() - g, s.right() + g);
    if (on_vertical_edge || on_horizontal_edge) {
        resizing_ = true;
        resize_start_ = p;
    }
}

void Selection_geometry::move(QPoint p, bool left_down)
{
    // Once width plus height exceeds 7 the size label is wanted, and the flag stays set until
    // reset.
    if (sel_.width + sel_.height > 7)
        size_label_wanted_ = true;
    // Without the button current_ keeps its last value; only hovering uses the raw point.
    if (left_down)
        current_ = p;
    switch (gesture()) {
    case Gesture::drawing:
        dragging_ = true;
        draw_to(current_);
        break;
    case Gesture::moving:
        move_to(current_);
        break;
    case Gesture::hovering:
        hover_at(p);
        break;
    case Gesture::resizing:
        dragging_ = true;
        resize_to(current_);
        break;
    case Gesture::idle:
        break;
    }
}

void Selection_geometry::release(QPoint p)
{
    current_ = p;
    switch (gesture()) {
    case Gesture::drawing:
        draw_to(p);
        break;
    case Gesture::moving:
        move_to(p);
        break;
    case Gesture::resizing:
        resize_to(p);
        break;
    default:
        break;
    }
    reference_ = sel_;
    // Example: a 3 x 4 selection sums to 7 and is dropped; 3 x 5 is kept.
    has_selection_ = sel_.width >= 2 && sel_.height >= 2 && sel_.width + sel_.height > 7;
    dragging_ = moving_ = resizing_ = button_down_ = false;
}

void Selection_geometry::draw_to(QPoint q)
{
    sel_ = spanning(anchor_, q);
}

void Selection_geometry::move_to(QPoint q)
{
    // Each axis on its own: a move that would push the selection off one side of the screen
    // keeps that coordinate and still follows the pointer on the other axis.
    const int new_x = q.x() + reference_.x - move_start_.x();
    // Example: a 100-wide selection on a 1920-wide screen may take x from -69 to 1890.
    if (new_x + sel_.width > 30 && new_x < (screen_.right() - screen_.left()) - 28)
        sel_.x = new_x;
    const int new_y = q.y() + reference_.y - move_start_.y();
    if (new_y + sel_.height > 30 && new_y < (screen_.bottom() - screen_.top()) - 28)
        sel_.y = new_y;
}

void Selection_geometry::resize_to(QPoint q)
{
    const Selection_rect& r = reference_;
    const QPoint p = resize_start_;
    // The press point's distances from the reference's left, right, top and bottom; a distance of
    // 2 or less marks the grabbed side.
    const int x1 = p.x() - r.left();
    const int x2 = r.right() - p.x();
    const int y1 = p.y() - r.top();
    const int y2 = r.bottom() - p.y();
    const auto corner = [&](QPoint fixed, Pointer_shape shape) {
        sel_ = spanning(fixed, q);
        shape_ = shape;
    };

    // Corners are tried before edges; the fixed point is the opposite corner, so dragging past it
    // flips the rectangle without giving it a negative size.
    if (std::abs(x1) > 2 && std::abs(x2) <= 2 && std::abs(y1) <= 2)
        corner({r.left(), r.bottom()}, Pointer_shape::size_bdiag); // top-right
    else if (std::abs(x1) > 2 && std::abs(x2) <= 2 && std::abs(y1) > 2 && std::abs(y2) <= 2)
        corner({r.left(), r.top()}, Pointer_shape::size_fdiag); // bottom-right
    else if (std::abs(x1) <= 2 && std::abs(y1) <= 2)
        corner({r.right(), r.bottom()}, Pointer_shape::size_fdiag); // top-left
    else if (std::abs(x1) <= 2 && std::abs(y1) > 2 && std::abs(y2) <= 2)
        corner({r.right(), r.top()}, Pointer_shape::size_bdiag); // bottom-left
    else if (x1 > 2 && x2 > 2 && std::abs(y1) < 2) { // top edge
        // Each edge keeps the other axis from the reference and flips past the opposite side in
        // the same way.
        sel_ = {r.x, std::min(q.y(), r.bottom()), r.width, std::abs(r.bottom() - q.y())};
        shape_ = Pointer_shape::size_ver;
    } else if (y1 >= 3 && y2 > 2 && std::abs(x1) < 2) { // left edge
        sel_ = {std::min(q.x(), r.right()), r.y, std::abs(r.right() - q.x()), r.height};
        shape_ = Pointer_shape::size_hor;
    } else if (y1 >= 3 && y2 > 2 && std::abs(x2) < 2) { // right edge
        sel_ = {std::min(q.x(), r.left()), r.y, std::abs(q.x() - r.left()), r.height};
        shape_ = Pointer_shape::size_hor;
    } else if (x1 > 2 && x2 > 2 && std::abs(y2) <= 1) { // bottom edge
        sel_ = {r.x, std::min(q.y(), r.top()), r.width, std::abs(q.y() - r.top())};
        shape_ = Pointer_shape::size_ver;
    }
    // Otherwise the press was 2 to 5 pixels off an edge: it grabbed nothing.
}

void Selection_geometry::hover_at(QPoint q)
{
    const Selection_rect& s = sel_;
    const int t = k_hover_tolerance;
    const bool near_left = within(q.x(), s.left(), t);
    const bool near_right = within(q.x(), s.right(), t);
    const bool near_top = within(q.y(), s.top(), t);
    const bool near_bottom = within(q.y(), s.bottom(), t);
    // Corners win over edges, an edge needs the pointer within that side's span, and the interior
    // keeps a 3- to 4-pixel margin before the move shape shows.
    if ((near_left && near_top) || (near_right && near_bottom))
        shape_ = Pointer_shape::size_fdiag;
    else if ((near_right && near_top) || (near_left && near_bottom))
        shape_ = Pointer_shape::size_bdiag;
    else if ((near_left || near_right) && between(q.y(), s.top(), s.bottom()))
        shape_ = Pointer_shape::size_hor;
    else if ((near_top || near_bottom) && between(q.x(), s.left(), s.right()))
        shape_ = Pointer_shape::size_ver;
    else if (between(q.x(), s.left() + 3, s.right() - 4) && between(q.y(), s.top() + 3, s.bottom() - 4))
        shape_ = Pointer_shape::size_all;
    else
        shape_ = Pointer_shape::arrow;
}

Button_bar_layout button_bar_layout(const Selection_rect& s)
{
    Button_bar_layout l;
    // Every part hangs below the selection's bottom right: the bar covers columns right-128 to
    // right-32, and both buttons sit 8 pixels below the bottom.
    l.separator = QRect(s.right() - 80, s.bottom() + 12, 2, 22);
    l.bar = QRect(s.right() - 128, s.bottom() + 5, 97, 35);
    l.cancel_pos = QPoint(s.right() - 114, s.bottom() + 8);
    l.confirm_pos = QPoint(s.right() - 73, s.bottom() + 8);
    return l;
}

void handle_centres(const Selection_rect& s, QPoint (&out)[8])
{
    // Handles run clockwise from the top-left corner, alternating corners and edge midpoints.
    const int cx = s.x + s.width / 2;
    const int cy = s.y + s.height / 2;
    out[0] = {s.left(), s.top()};
    out[1] = {cx, s.top()};
    out[2] = {s.right(), s.top()};
    out[3] = {s.right(), cy};
    out[4] = {s.right(), s.bottom()};
    out[5] = {cx, s.bottom()};
    out[6] = {s.left(), s.bottom()};
    out[7] = {s.left(), cy};
}

QPoint size_label_pos(const Selection_rect& s)
{
    // 28 pixels (4 plus 24) above the selection's top, at its left edge.
    return {s.x, s.y - 4 - 24};
}

}  // namespace screenshot
