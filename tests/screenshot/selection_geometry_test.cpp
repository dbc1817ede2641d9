// The capture overlay's gestures without a window: drawing, moving with its per-axis limits,
// resizing by each grab with flipping, the pointer shapes and the minimum selection.
#include "core/screenshot/selection_geometry.h"

#include <gtest/gtest.h>
#include <ostream>

using screenshot::Gesture;
using screenshot::Pointer_shape;
using screenshot::Selection_geometry;
using screenshot::Selection_rect;

namespace screenshot {
// How a failing check prints a rectangle.
void PrintTo(const Selection_rect& r, std::ostream* os)
{
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace screenshot

namespace {

// This 1920 by 1080 screen sets the limits the move tests check against.
const QRect k_screen(0, 0, 1920, 1080);

// A geometry holding the selection that a drag from `from` to `to` made.
Selection_geometry drawn(QPoint from, QPoint to)
{
    Selection_geometry g;
    g.set_screen(k_screen);
    g.press(from);
    // One move with the button held (true) draws. Hovering moves pass false.
    g.move(to, true);
    g.release(to);
    return g;
}

// The anchor is (100, 100) and each end is 60 by 40 away. The rectangle's x and y are the smaller
// coordinates, so up-left to (40, 60) gives {40, 60, 60, 40}.
TEST(Selection_geometry, drawing_in_any_direction_gives_a_normalised_rectangle)
{
    struct Case {
        const char* direction;
        QPoint to;
        Selection_rect expected;
    } cases[] = {
        {"down right", {160, 140}, {100, 100, 60, 40}},
        {"down left", {40, 140}, {40, 100, 60, 40}},
        {"up right", {160, 60}, {100, 60, 60, 40}},
        {"up left", {40, 60}, {40, 60, 60, 40}},
    };
    for (const Case& c : cases) {
        Selection_geometry g;
        g.set_screen(k_screen);
        g.press({100, 100});
        EXPECT_EQ(g.gesture(), Gesture::drawing) << c.direction;
        // Half-way and at the end the rectangle is the span between anchor and pointer.
        g.move({(100 + c.to.x()) / 2, (100 + c.to.y()) / 2}, true);
        EXPECT_TRUE(g.dragging()) << c.direction;
        g.move(c.to, true);
        EXPECT_EQ(g.selection(), c.expected) << c.direction;
        g.release(c.to);
        EXPECT_EQ(g.selection(), c.expected) << c.direction;
        EXPECT_TRUE(g.has_selection()) << c.direction;
        EXPECT_FALSE(g.dragging()) << c.direction;
        // After a release the gesture goes back to hovering, not idle.
        EXPECT_EQ(g.gesture(), Gesture::hovering) << c.direction;
    }
}

// {2, 5} and {3, 4} each sum to 7 and fail. {2, 6} sums to 8 and counts. {1, 10} fails because its
// width is below 2.
TEST(Selection_geometry, a_selection_counts_from_two_by_two_and_width_plus_height_above_seven)
{
    struct Case {
        int width, height;
        bool counts;
    } cases[] = {
        {0, 0, false}, {1, 10, false}, {10, 1, false}, {2, 5, false}, {3, 4, false},
        {2, 6, true},  {6, 2, true},   {4, 4, true},   {200, 100, true},
    };
    for (const Case& c : cases) {
        const Selection_geometry g = drawn({300, 300}, {300 + c.width, 300 + c.height});
        EXPECT_EQ(g.has_selection(), c.counts) << c.width << " x " << c.height;
        // Without a selection the next press starts a new drawing.
        if (!c.counts) {
            // A copy keeps g unchanged. On a geometry without a selection, a press anywhere starts
            // drawing.
            Selection_geometry again = g;
            again.press({10, 10});
            EXPECT_EQ(again.gesture(), Gesture::drawing);
        }
    }
}

TEST(Selection_geometry, the_size_label_waits_for_a_meaningful_size)
{
    Selection_geometry g;
    g.set_screen(k_screen);
    g.press({100, 100});
    g.move({103, 103}, true);
    g.move({104, 104}, true);  // 4 + 4 > 7, but the label decides on the size before this motion
    EXPECT_FALSE(g.size_label_wanted());
    // Before this motion the size was 4 by 4, and 8 > 7, so the label is wanted now.
    g.move({105, 105}, true);
    EXPECT_TRUE(g.size_label_wanted());
}

TEST(Selection_geometry, moves_are_refused_per_axis_at_the_screen_limits)
{
    // The selection {100, 100, 60, 40} is grabbed at (130, 120); the pointer then goes to `to`.
    // x is kept while x + 60 <= 30 or x >= 1920 - 29; y while y + 40 <= 30 or y >= 1080 - 29.
    struct Case {
        const char* what;
        QPoint to;
        QPoint expected;
    } cases[] = {
        {"both accepted", {180, 150}, {150, 130}},
        {"x too far left, y accepted", {0, 150}, {100, 130}},
        {"x just inside on the left", {1, 150}, {-29, 130}},
        {"x too far right", {1921, 150}, {100, 130}},
        {"x just inside on the right", {1920, 150}, {1890, 130}},
        {"y too far up, x accepted", {180, 10}, {150, 100}},
        {"y just inside at the top", {180, 11}, {150, -9}},
        {"y too far down", {180, 1071}, {150, 100}},
        {"y just inside at the bottom", {180, 1070}, {150, 1050}},
        {"both refused", {-500, -500}, {100, 100}},
    };
    // The grab offset is (30, 20). Going to (1, 150) gives x -29, and -29 + 60 = 31 > 30, so it is
    // accepted; (0, 150) gives -30 + 60 = 30 and is refused. On the right, 1890 < 1891 is accepted
    // and 1891 is refused.
    for (const Case& c : cases) {
        Selection_geometry g = drawn({100, 100}, {160, 140});
        g.press({130, 120});
        // A press inside the selection leaves the gesture idle until the first move.
        EXPECT_EQ(g.gesture(), Gesture::idle) << c.what;  // pressed, not yet moved
        g.move(c.to, true);
        EXPECT_EQ(g.gesture(), Gesture::moving) << c.what;
        EXPECT_EQ(QPoint(g.selection().x, g.selection().y), c.expected) << c.what;
        EXPECT_EQ(g.selection().width, 60);
        EXPECT_EQ(g.selection().height, 40);
        g.release(c.to);
        EXPECT_EQ(QPoint(g.selection().x, g.selection().y), c.expected) << c.what;
    }
}

TEST(Selection_geometry, a_refused_move_keeps_the_last_accepted_position)
{
    Selection_geometry g = drawn({100, 100}, {160, 140});
    g.press({130, 120});
    // With offset (30, 20), the pointer at (200, 200) puts the selection at (170, 180).
    g.move({200, 200}, true);
    EXPECT_EQ(QPoint(g.selection().x, g.selection().y), QPoint(170, 180));
    // (0, 300) gives x -30, which is refused, so x stays 170 while y moves to 280.
    g.move({0, 300}, true);  // x refused, y accepted
    EXPECT_EQ(QPoint(g.selection().x, g.selection().y), QPoint(170, 280));
    g.release({0, 300});
    // The next move starts from where the selection is now.
    g.press({200, 300});
    // The press at (200, 300) is offset (30, 20) from (170, 280), so moving to (210, 310) gives
    // (180, 290).
    g.move({210, 310}, true);
    EXPECT_EQ(QPoint(g.selection().x, g.selection().y), QPoint(180, 290));
}

TEST(Selection_geometry, each_resize_grab_follows_the_pointer_and_flips_past_the_fixed_side)
{
    // The selection {100, 100, 200, 100}: left 100, top 100, right 300, bottom 200.
    struct Case {
        const char* grab;
        QPoint press;
        QPoint to;
        Selection_rect expected;
        Pointer_shape shape;
    } cases[] = {
        {"top-right", {300, 100}, {350, 50}, {100, 50, 250, 150}, Pointer_shape::size_bdiag},
        {"top-right, off by one", {301, 99}, {350, 50}, {100, 50, 250, 150}, Pointer_shape::size_bdiag},
        {"top-right flipped", {300, 100}, {50, 250}, {50, 200, 50, 50}, Pointer_shape::size_bdiag},
        {"bottom-right", {300, 200}, {320, 230}, {100, 100, 220, 130}, Pointer_shape::size_fdiag},
        {"bottom-right flipped", {300, 200}, {60, 80}, {60, 80, 40, 20}, Pointer_shape::size_fdiag},
        {"top-left", {100, 100}, {90, 80}, {90, 80, 210, 120}, Pointer_shape::size_fdiag},
        {"top-left flipped", {100, 100}, {350, 260}, {300, 200, 50, 60}, Pointer_shape::size_fdiag},
        {"bottom-left", {100, 200}, {80, 230}, {80, 100, 220, 130}, Pointer_shape::size_bdiag},
        {"bottom-left flipped", {100, 200}, {320, 60}, {300, 60, 20, 40}, Pointer_shape::size_bdiag},
        {"top edge", {200, 100}, {250, 70}, {100, 70, 200, 130}, Pointer_shape::size_ver},
        {"top edge flipped", {200, 100}, {200, 260}, {100, 200, 200, 60}, Pointer_shape::size_ver},
        {"left edge", {100, 150}, {60, 170}, {60, 100, 240, 100}, Pointer_shape::size_hor},
        {"left edge flipped", {100, 150}, {360, 150}, {300, 100, 60, 100}, Pointer_shape::size_hor},
        {"right edge", {300, 150}, {340, 120}, {100, 100, 240, 100}, Pointer_shape::size_hor},
        {"right edge flipped", {300, 150}, {40, 150}, {40, 100, 60, 100}, Pointer_shape::size_hor},
        {"bottom edge", {200, 200}, {230, 260}, {100, 100, 200, 160}, Pointer_shape::size_ver},
        {"bottom edge flipped", {200, 200}, {200, 40}, {100, 40, 200, 60}, Pointer_shape::size_ver},
        // Between 2 and 5 pixels off an edge a press starts a resize that grabs nothing.
        {"4 px inside the left edge", {104, 150}, {50, 150}, {100, 100, 200, 100}, Pointer_shape::arrow},
        {"3 px below the bottom edge", {200, 203}, {200, 300}, {100, 100, 200, 100}, Pointer_shape::arrow},
    };
    // For top-right flipped, the fixed corner is (100, 200) and the pointer is (50, 250). The span
    // x 50..100, y 200..250 gives {50, 200, 50, 50}. The off-by-one press lands in the same corner
    // grab, and the result follows the pointer.
    for (const Case& c : cases) {
        Selection_geometry g = drawn({100, 100}, {300, 200});
        ASSERT_EQ(g.selection(), (Selection_rect{100, 100, 200, 100}));
        g.press(c.press);
        g.move(c.to, true);
        // The gesture is resizing even for the two presses that grab nothing. Those keep the
        // rectangle and the arrow shape.
        EXPECT_EQ(g.gesture(), Gesture::resizing) << c.grab;
        EXPECT_EQ(g.selection(), c.expected) << c.grab;
        EXPECT_EQ(g.pointer_shape(), c.shape) << c.grab;
        EXPECT_TRUE(g.dragging()) << c.grab;
        g.release(c.to);
        EXPECT_EQ(g.selection(), c.expected) << c.grab;
        EXPECT_FALSE(g.dragging()) << c.grab;
    }
}

TEST(Selection_geometry, a_resize_starts_from_the_selection_of_the_last_release)
{
    Selection_geometry g = drawn({100, 100}, {300, 200});
    g.press({300, 200});
    g.move({400, 300}, true);
    g.release({400, 300});
    // Dragging the bottom-right corner from (300, 200) to (400, 300) gives 300 by 200.
    ASSERT_EQ(g.selection(), (Selection_rect{100, 100, 300, 200}));
    // The old bottom-right corner is no longer an edge; the new one is.
    g.press({400, 300});
    g.move({410, 320}, true);
    // Moving the new corner by (10, 20) gives 310 by 220.
    EXPECT_EQ(g.selection(), (Selection_rect{100, 100, 310, 220}));
}

TEST(Selection_geometry, presses_outside_any_grab_do_nothing)
{
    Selection_geometry g = drawn({100, 100}, {300, 200});
    g.press({600, 600});
    g.move({700, 700}, true);
    // A press far outside the selection and its grabs leaves the gesture idle and the selection
    // untouched.
    EXPECT_EQ(g.gesture(), Gesture::idle);
    g.release({700, 700});
    EXPECT_EQ(g.selection(), (Selection_rect{100, 100, 200, 100}));
    EXPECT_TRUE(g.has_selection());
}

// The grabs reach 3 pixels: (303, 150) is the right edge, (304, 150) is the arrow, and (297, 150),
// 3 pixels inside, still resizes. (296, 196) is inside and moves.
TEST(Selection_geometry, hovering_picks_the_pointer_shape_within_three_pixels)
{
    struct Case {
        QPoint at;
        Pointer_shape shape;
    } cases[] = {
        {{100, 100}, Pointer_shape::size_fdiag}, {{302, 202}, Pointer_shape::size_fdiag},
        {{300, 100}, Pointer_shape::size_bdiag}, {{98, 200}, Pointer_shape::size_bdiag},
        {{100, 150}, Pointer_shape::size_hor},   {{303, 150}, Pointer_shape::size_hor},
        {{200, 97}, Pointer_shape::size_ver},    {{200, 203}, Pointer_shape::size_ver},
        {{200, 150}, Pointer_shape::size_all},   {{104, 104}, Pointer_shape::size_all},
        {{296, 196}, Pointer_shape::size_all},   {{297, 150}, Pointer_shape::size_hor},
        {{304, 150}, Pointer_shape::arrow},      {{50, 50}, Pointer_shape::arrow},
    };
    Selection_geometry g = drawn({100, 100}, {300, 200});
    for (const Case& c : cases) {
        // The button is up (false), so these moves only hover and pick a shape.
        g.move(c.at, false);
        EXPECT_EQ(g.gesture(), Gesture::hovering);
        EXPECT_EQ(g.pointer_shape(), c.shape) << c.at.x() << ", " << c.at.y();
    }
}

TEST(Selection_geometry, reset_forgets_the_selection_but_keeps_the_screen)
{
    Selection_geometry g = drawn({100, 100}, {300, 200});
    g.reset();
    EXPECT_FALSE(g.has_selection());
    EXPECT_EQ(g.gesture(), Gesture::idle);
    // The screen limits still apply to moves after a reset.
    g.press({100, 100});
    g.move({300, 200}, true);
    g.release({300, 200});
    g.press({200, 150});
    // The press at (200, 150) is offset (100, 50). The pointer at 2000 gives x 1900, which is at
    // least 1891 and refused, so x stays 100.
    g.move({2000, 150}, true);
    EXPECT_EQ(g.selection().x, 100);
}

}  // namespace
