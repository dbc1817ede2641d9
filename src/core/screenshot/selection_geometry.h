#pragma once
// The gestures of the capture overlay without the widget: drawing a selection, moving it,
// resizing it by a corner or an edge, and the pointer shape over it. All coordinates are logical
// pixels of the overlay. The overlay feeds it the mouse events and paints what it says.
#include <QPoint>
#include <QRect>

namespace screenshot {

// What the pointer should look like.
enum class Pointer_shape {
    arrow,
    size_all,   // over the inside: a move
    size_hor,   // left or right edge
    size_ver,   // top or bottom edge
    size_fdiag, // top-left and bottom-right corners
    size_bdiag, // top-right and bottom-left corners
};

// Evaluated from the flags; the numbers are the ones the overlay has always used.
enum class Gesture {
    drawing = 0,  // no selection yet and the button is down
    resizing = 1, // a resize grab and the pointer left the press point
    moving = 2,   // a move grab and the pointer left the press point
    hovering = 3, // a selection exists and nothing is pressed
    idle = 4,     // a press without motion, or no selection and no press
};

// Plain x, y, width, height: the selection is always normalised (width and height ≥ 0).
struct Selection_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int left() const { return x; }
    int top() const { return y; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    QRect to_rect() const { return QRect(x, y, width, height); }
    bool operator==(const Selection_rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class Selection_geometry {
public:
    // `screen` is the geometry of the grabbed screen; moves keep the selection partly on it.
    void set_screen(const QRect& screen) { screen_ = screen; }
    void reset();

    void press(QPoint p);
    // `left_down`: the left button is held during this motion.
    void move(QPoint p, bool left_down);
    void release(QPoint p);

    Gesture gesture() const;
    const Selection_rect& selection() const { return sel_; }
    bool has_selection() const { return has_selection_; }
    // The pointer moved with the button down on a new selection or a resize; the overlay hides
    // its buttons meanwhile.
    bool dragging() const { return dragging_; }
    bool button_down() const { return button_down_; }
    // Shown from the first motion on which the selection is big enough to mean something.
    bool size_label_wanted() const { return size_label_wanted_; }
    Pointer_shape pointer_shape() const { return shape_; }

private:
    void draw_to(QPoint q);
    void move_to(QPoint q);
    void resize_to(QPoint q);
    void hover_at(QPoint q);

    QRect screen_;
    Selection_rect sel_;
    Selection_rect reference_; // the selection at the last release
    QPoint press_;
    QPoint current_;
    QPoint anchor_;
    QPoint move_start_;
    QPoint resize_start_;
    bool button_down_ = false;
    bool dragging_ = false;
    bool moving_ = false;
    bool resizing_ = false;
    bool has_selection_ = false;
    bool size_label_wanted_ = false;
    Pointer_shape shape_ = Pointer_shape::arrow;
};

// Where the overlay puts its controls around a selection (logical pixels).
struct Button_bar_layout {
    QRect separator;   // 2 × 22 line between the two buttons
    QRect bar;         // the rounded dark bar behind them
    QPoint cancel_pos; // top-left of the small cancel button
    QPoint confirm_pos;
};
Button_bar_layout button_bar_layout(const Selection_rect& sel);
// Centres of the eight handles: the corners and the middles of the edges.
void handle_centres(const Selection_rect& sel, QPoint (&out)[8]);
// Top-left of the 76 × 24 size label: at the selection's x, its bottom 4 pixels above the top.
QPoint size_label_pos(const Selection_rect& sel);

}  // namespace screenshot
