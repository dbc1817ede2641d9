/*
 * Checks the placement and hit-test functions on plain rectangles, with no window or display
 * involved. Each table row carries a name that is streamed into the failure message, so a failing
 * row identifies itself. The strip is centred 10 pixels above the area's bottom, or narrowed to
 * leave 5 pixels on each side. The hit test turns a cursor point, the window's rectangle, its size
 * limits and whether the cursor is on bare background into a zone, and each zone gives resize
 * edges and a cursor shape. The last two tests move the launcher clear of the strip and pull a
 * window back into an area.
 */
#include "core/placement/launcher_placement.h"
#include "core/placement/window_geometry.h"

#include <gtest/gtest.h>

namespace {

// One row: the available area and the window's size go in, and the expected rectangle comes out.
struct Placement_case {
    const char* name;
    QRect available;
    QSize window;
    QRect expected;
};

TEST(Strip_geometry, centred_ten_pixels_above_the_bottom_of_the_available_area)
{
    // For 1920 x 1080, x = (1920 - 1800) / 2 = 60 and y = 1080 - 180 - 10 = 890. For 1366 x 768
    // the width becomes 1366 - 10 = 1356 at x = 5, and y = 768 - 190 = 578. The area's own origin
    // is added, as the panels row shows: 64 + (1856 - 1800) / 2 = 92.
    const Placement_case cases[] = {
        // Wide enough: the strip keeps its 1800 pixels.
        {"1920 screen", {0, 0, 1920, 1080}, {1800, 180}, {60, 890, 1800, 180}},
        // Too narrow: 5 pixels are left on each side.
        {"1366 screen", {0, 0, 1366, 768}, {1800, 180}, {5, 578, 1356, 180}},
        {"exactly as wide", {0, 0, 1800, 1000}, {1800, 180}, {5, 810, 1790, 180}},
        // A panel at the bottom and one on the left shrink the available area.
        {"panels", {64, 0, 1856, 1040}, {1800, 180}, {92, 850, 1800, 180}},
        {"second screen on the right", {1920, 0, 1366, 768}, {1800, 180}, {1925, 578, 1356, 180}},
        // Odd remainders round down, as integer division does.
        {"odd width", {0, 0, 1921, 1080}, {1800, 180}, {60, 890, 1800, 180}},
        // A screen lower than the strip: it does not go above the top.
        {"very low screen", {0, 0, 1920, 150}, {1800, 180}, {60, 0, 1800, 180}},
        {"tiny screen", {0, 0, 8, 8}, {1800, 180}, {4, 0, 0, 180}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip_geometry(c.available, c.window), c.expected) << c.name;
}

struct Hit_case {
    const char* name;
    QPoint cursor;
    bool bare_background;
    Hit_zone expected;
};

TEST(Strip_hit_test, borders_corners_menu_corner_and_background)
{
    // Window at (100, 200), 1800 x 180: right edge x = 1900 and bottom edge y = 380 are outside.
    const QRect window(100, 200, 1800, 180);
    // The borders are 5 pixels deep: columns 100 to 104 are the left border and 105 is not; rows
    // 375 to 379 are the bottom border and 374 is not. On the right border, rows 200 to 229 lie in
    // the menu corner and row 230 resizes again.
    const Hit_case cases[] = {
        {"left border, outer column", {100, 300}, false, Hit_zone::left},
        {"left border, inner column", {104, 300}, false, Hit_zone::left},
        {"past the left border", {105, 300}, false, Hit_zone::none},
        {"right border, last column", {1899, 300}, false, Hit_zone::right},
        {"right border, inner column", {1895, 300}, false, Hit_zone::right},
        {"inside the right border", {1894, 300}, false, Hit_zone::none},
        {"top border", {800, 200}, false, Hit_zone::top},
        {"top border, inner row", {800, 204}, false, Hit_zone::top},
        {"bottom border", {800, 379}, false, Hit_zone::bottom},
        {"bottom border, inner row", {800, 375}, false, Hit_zone::bottom},
        {"above the bottom border", {800, 374}, false, Hit_zone::none},
        {"top left", {102, 202}, false, Hit_zone::top_left},
        {"bottom left", {102, 378}, false, Hit_zone::bottom_left},
        {"bottom right", {1898, 378}, false, Hit_zone::bottom_right},
        // The 470 x 30 corner where the menu buttons sit never resizes.
        {"right border in the menu corner", {1899, 229}, false, Hit_zone::none},
        {"right border below the menu corner", {1899, 230}, false, Hit_zone::right},
        {"top border in the menu corner", {1431, 200}, false, Hit_zone::none},
        {"top border left of the menu corner", {1430, 200}, false, Hit_zone::top},
        {"top right corner", {1899, 200}, false, Hit_zone::none},
        {"menu corner over the background", {1899, 229}, true, Hit_zone::caption},
        // Away from the borders the bare background moves the window; children handle the rest.
        {"background", {800, 300}, true, Hit_zone::caption},
        {"child widget", {800, 300}, false, Hit_zone::none},
        {"border wins over the background", {100, 300}, true, Hit_zone::left},
    };
    // The limits of 1000 x 100 to 2000 x 400 leave both directions of the 1800 x 180 window free,
    // so only the position and the background flag decide the zone.
    for (const auto& c : cases) {
        Strip_hit_query q;
        q.cursor = c.cursor;
        q.window = window;
        q.minimum_size = {1000, 100};
        q.maximum_size = {2000, 400};
        q.on_bare_background = c.bare_background;
        EXPECT_EQ(strip_hit_test(q), c.expected) << c.name;
    }
}

TEST(Strip_hit_test, fixed_directions_and_maximised_windows_do_not_resize)
{
    // Width limits of 1800 to 1800 fix the width, while the height stays free between 100 and 400.
    Strip_hit_query q;
    q.window = {0, 0, 1800, 180};
    q.minimum_size = {1800, 100};
    q.maximum_size = {1800, 400};

    q.cursor = {0, 100};  // left border, but the width is fixed
    EXPECT_EQ(strip_hit_test(q), Hit_zone::none);
    q.cursor = {2, 178};  // bottom-left corner: only the vertical part remains
    EXPECT_EQ(strip_hit_test(q), Hit_zone::bottom);

    // Now the height is fixed at 180 and the width is free, so the same bottom-left point gives
    // only the left zone.
    q.minimum_size = {1000, 180};
    q.maximum_size = {2000, 180};
    EXPECT_EQ(strip_hit_test(q), Hit_zone::left);

    // A maximised window yields none even over bare background, so it is neither resized nor moved
    // from here.
    q.maximized = true;
    q.on_bare_background = true;
    EXPECT_EQ(strip_hit_test(q), Hit_zone::none);
}

TEST(Strip_hit_test, zones_map_to_edges_and_cursors)
{
    EXPECT_EQ(hit_zone_edges(Hit_zone::top_left), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(hit_zone_edges(Hit_zone::bottom_right), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(hit_zone_edges(Hit_zone::right), Qt::Edges(Qt::RightEdge));
    EXPECT_EQ(hit_zone_edges(Hit_zone::caption), Qt::Edges());
    EXPECT_EQ(hit_zone_edges(Hit_zone::none), Qt::Edges());

    EXPECT_EQ(hit_zone_cursor(Hit_zone::left), Qt::SizeHorCursor);
    EXPECT_EQ(hit_zone_cursor(Hit_zone::bottom), Qt::SizeVerCursor);
    EXPECT_EQ(hit_zone_cursor(Hit_zone::top_left), Qt::SizeFDiagCursor);
    EXPECT_EQ(hit_zone_cursor(Hit_zone::bottom_left), Qt::SizeBDiagCursor);
    EXPECT_EQ(hit_zone_cursor(Hit_zone::caption), Qt::ArrowCursor);
}

}  // namespace

// When the launcher overlaps the strip it goes 10 pixels above the strip's top: 600 - 42 - 10 =
// 548. Where that would leave the area, as 20 - 42 - 10 = -32 does, it stops at the area's top, 0.
TEST(Launcher_placement, keeps_clear_of_the_strip_and_inside_the_area)
{
    const QRect area(0, 0, 1920, 1040);
    struct Case {
        const char* name;
        QRect launcher;
        QRect strip;
        QPoint expected;
    };
    const Case cases[] = {
        {"apart: unchanged", QRect(1750, 800, 170, 42), QRect(60, 888, 1800, 142), QPoint(1750, 800)},
        {"over the strip: just above it", QRect(1750, 640, 170, 42), QRect(60, 600, 1800, 430), QPoint(1750, 548)},
        {"a strip up to the top: at the top", QRect(1750, 40, 170, 42), QRect(60, 20, 1800, 1000), QPoint(1750, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher_clear_of_strip(c.launcher, c.strip, area), c.expected) << c.name;
}

// The area spans x 0 to 1920 and y 30 to 1040. Off the right edge: 1920 - 1000 = 920; off the
// bottom: 1040 - 645 = 395. A window larger than the area goes to the area's top-left corner.
TEST(Window_placement, a_window_is_moved_into_the_area_by_as_little_as_fits)
{
    const QRect area(0, 30, 1920, 1010);
    struct Case {
        const char* name;
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside", QRect(100, 100, 1000, 645), QPoint(100, 100)},
        {"off the right edge", QRect(1500, 100, 1000, 645), QPoint(920, 100)},
        {"under the top panel", QRect(100, 0, 1000, 645), QPoint(100, 30)},
        {"off the bottom", QRect(100, 900, 1000, 645), QPoint(100, 395)},
        {"on a screen that has gone", QRect(3000, 2000, 1000, 645), QPoint(920, 395)},
        {"larger than the area", QRect(-50, -50, 2500, 1200), QPoint(0, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inside_area(c.window, area), c.expected) << c.name;
}
