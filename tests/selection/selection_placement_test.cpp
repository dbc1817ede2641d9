// Where the popup and the launcher's menu open.
#include "core/selection/selection_placement.h"

#include <gtest/gtest.h>

namespace {

const QRect available(0, 0, 1920, 1040);  // last column 1919, last row 1039

TEST(Popup_position, stays_where_it_fits_and_is_shifted_one_pixel_inside_an_edge_it_would_cross)
{
    struct Case {
        const char* name;
        QPoint at;
        QPoint expected;
        QRect area = available;
    };
    const QSize popup(350, 200);
    const Case cases[] = {
        {"fits", {100, 100}, {100, 100}},
        {"touches the right edge exactly", {1570, 100}, {1570, 100}},
        {"crosses the right edge", {1800, 100}, {1569, 100}},
        {"crosses the bottom edge", {100, 1000}, {100, 839}},
        {"crosses both", {1900, 1030}, {1569, 839}},
        {"on a second screen", {3700, 300}, {3489, 300}, QRect(1920, 0, 1920, 1040)},  // 3839 - 350
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect& area = c.area;
        const QPoint p = popup_position(c.at, popup, area);
        EXPECT_EQ(p, c.expected);
        const QRect frame(p, popup);
        // Where it was moved, the frame ends one pixel inside the area.
        if (p.x() != c.at.x()) {
            EXPECT_EQ(frame.right(), area.right() - 1);
        }
        if (p.y() != c.at.y()) {
            EXPECT_EQ(frame.bottom(), area.bottom() - 1);
        }
        EXPECT_TRUE(area.contains(frame));
    }
}

TEST(Context_menu_position, opens_above_the_launcher_near_its_right_end_and_stays_on_the_screen)
{
    struct Case {
        const char* name;
        QRect launcher;
        QPoint expected;
    };
    const QSize menu(132, 129);
    const Case cases[] = {
        // x = 1694 + 225 - 25 - 132, y = 774 - 12 - 129
        {"docked at the right edge", {1694, 774, 225, 66}, {1762, 633}},
        {"dragged past the right edge", {1850, 500, 225, 66}, {1919 - 132, 359}},
        {"dragged to the left edge", {-200, 500, 225, 66}, {0, 359}},
        {"near the top", {800, 40, 225, 66}, {868, 0}},
        {"below the screen's last row", {800, 1100, 225, 66}, {868, 1039 - 129}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(context_menu_position(c.launcher, menu, available), c.expected);
    }
}

}  // namespace

TEST(Place_without_pointer, beside_the_launcher_or_in_the_corner_and_always_on_the_screen)
{
    const QSize button(94, 36);
    const QPoint offset(5, 10);  // the hub moves the button to the point plus this
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect launcher;
        QRect expected_button;
    };
    const Case cases[] = {
        // Docked at the right edge: the button left of it, level with its middle.
        {"beside_the_launcher", QRect(1694, 600, 226, 66), QRect(1694 - 12 - 94, 615, 94, 36)},
        {"no_launcher", QRect(), QRect(1920 - 12 - 94, 1080 - 12 - 36, 94, 36)},
        // Dragged to the left edge: no room on its left, so on its right.
        {"launcher_at_the_left_edge", QRect(20, 10, 226, 66), QRect(20 + 226 + 12, 25, 94, 36)},
        // At the top: level with its middle would leave the screen, so it stays on it.
        {"launcher_above_the_top", QRect(1694, -30, 226, 66), QRect(1694 - 12 - 94, 0, 94, 36)},
        {"launcher_on_another_screen", QRect(2000, 600, 226, 66), QRect(1920 - 12 - 94, 1080 - 12 - 36, 94, 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint point = place_without_pointer(c.launcher, button, screen);
        const QRect placed(point + offset, button);
        EXPECT_EQ(placed, c.expected_button);
        EXPECT_TRUE(screen.contains(placed));
        EXPECT_FALSE(placed.intersects(c.launcher));
    }
    // A second screen to the right of the first.
    const QRect second(1920, 0, 1280, 1024);
    EXPECT_EQ(QRect(place_without_pointer(QRect(), button, second) + offset, button),
              QRect(1920 + 1280 - 12 - 94, 1024 - 12 - 36, 94, 36));
}
