/*
 * Tests how the place of a strip window is remembered for each screen, saved as JSON text and
 * restored. Places are kept newest first, one per screen name, with their number bounded. Each
 * place stores the left edge measured from the screen area's left, the bottom row (top plus height
 * minus 1), and the width. Because the bottom is stored, a restored strip keeps its bottom edge
 * when its height changes. Restoring takes the newest place whose screen still exists, else the
 * newest place moved to the first screen, and pulls the rectangle inside that screen's available
 * area.
 */
#include "core/placement/strip_places.h"

#include <gtest/gtest.h>

namespace {

// Two screens side by side, the left one with a panel of 40 pixels at its bottom.
const Screen_area left_screen{"eDP-1", QRect(0, 0, 1920, 1040)};
// This screen starts at x 1920, so a left edge of 2000 on it is stored as 80.
const Screen_area right_screen{"HDMI-1", QRect(1920, 0, 1280, 1024)};

TEST(Strip_places, text_round_trip_and_what_is_left_out)
{
    // A negative left edge survives the round trip unchanged.
    const std::vector<Strip_place> places{{"HDMI-1", 100, 900, 1200}, {"eDP-1", -3, 1000, 800}};
    EXPECT_EQ(parse_strip_places(strip_places_text(places)), places);

    struct Case {
        const char* text;
        std::size_t kept;
    };
    // Only a list is read. An entry is kept only with a string screen, integer left and bottom,
    // and a positive width. Other entries, such as the bare 7, are skipped while the rest are
    // still kept.
    for (const Case& c : std::vector<Case>{
             {"", 0},
             {"not json", 0},
             {R"({"screen":"a","left":1,"bottom":2,"width":3})", 0},  // not a list
             {R"([{"screen":"a","left":1,"bottom":2}])", 0},           // no width
             {R"([{"screen":1,"left":1,"bottom":2,"width":3}])", 0},
             {R"([{"screen":"a","left":"1","bottom":2,"width":3}])", 0},
             {R"([{"screen":"a","left":1.5,"bottom":2,"width":3}])", 0},
             {R"([{"screen":"a","left":1,"bottom":2,"width":0}])", 0},
             {R"([{"screen":"a","left":1,"bottom":2,"width":3}, 7, {"screen":"b","left":1,"bottom":2,"width":3}])", 2},
             // the first of a screen's places is its latest
             {R"([{"screen":"a","left":1,"bottom":2,"width":3}, {"screen":"a","left":9,"bottom":9,"width":9}])", 1},
         }) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse_strip_places(c.text);
        EXPECT_EQ(parsed.size(), c.kept);
        if (!parsed.empty()) {
            // Every kept case puts left 1 first, so this also shows which of two entries for the
            // same screen survives.
            EXPECT_EQ(parsed.front().left, 1);
        }
    }
}

TEST(Strip_places, the_latest_place_of_a_screen_replaces_its_earlier_one_and_few_screens_are_kept)
{
    std::vector<Strip_place> places;
    remember_strip_place(places, left_screen, QRect(60, 858, 1800, 182));
    remember_strip_place(places, right_screen, QRect(2000, 700, 1000, 182));
    ASSERT_EQ(places.size(), 2u);
    // The newest place goes to the front. Left 2000 − 1920 = 80, and bottom 700 + 182 − 1 = 881.
    EXPECT_EQ(places.front(), (Strip_place{"HDMI-1", 80, 881, 1000}));

    // A second place for eDP-1 replaces the earlier one rather than adding a third entry, and
    // moves to the front. The bottom is 500 + 182 − 1 = 681.
    remember_strip_place(places, left_screen, QRect(100, 500, 1500, 182));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places.front(), (Strip_place{"eDP-1", 100, 681, 1500}));
    EXPECT_EQ(places.back().screen, "HDMI-1");

    for (int i = 0; i < 20; ++i)
        remember_strip_place(places, {QString("DP-%1").arg(i), QRect(0, 0, 800, 600)}, QRect(0, 0, 500, 100));
    // Twenty-two screen names are offered, but trimming keeps at most eight, dropping from the
    // oldest end since the newest stays first.
    EXPECT_LE(places.size(), 8u);
    EXPECT_EQ(places.front().screen, "DP-19");
}

TEST(Strip_places, restore_goes_to_a_screen_that_exists_and_stays_inside_its_area)
{
    const std::vector<Screen_area> both{left_screen, right_screen};
    const std::vector<Screen_area> only_left{left_screen};
    struct Case {
        const char* what;
        std::vector<Strip_place> places;
        std::vector<Screen_area> screens;
        int height;
        QRect want;
    };
    // Worked numbers: top = bottom − height + 1, so 1029 with height 182 gives 848. A left edge of
    // 1500 with width 1000 overruns 1920 and is pulled to 920. Bottom 1079 lies below the area's
    // last row 1039, so the top becomes 1040 − 182 = 858. A width of 3000 shrinks to 1280 − 10 =
    // 1270 at left 5.
    const std::vector<Case> cases{
        {"where it was", {{"eDP-1", 60, 1029, 1800}}, both, 182, QRect(60, 848, 1800, 182)},
        {"on the other screen, relative to it", {{"HDMI-1", 80, 881, 1000}}, both, 182, QRect(2000, 700, 1000, 182)},
        {"the latest screen is gone: the latest of those still there",
         {{"HDMI-1", 80, 881, 1000}, {"eDP-1", 60, 1029, 1800}}, only_left, 182, QRect(60, 848, 1800, 182)},
        {"no screen of its places: the latest place on the first screen, pulled inside",
         {{"HDMI-2", 1500, 1200, 1000}}, only_left, 182, QRect(920, 858, 1000, 182)},
        {"partly off the right edge", {{"eDP-1", 1500, 800, 1000}}, both, 182, QRect(920, 619, 1000, 182)},
        {"off the left edge", {{"HDMI-1", -300, 800, 1000}}, both, 182, QRect(1920, 619, 1000, 182)},
        {"wider than the screen: 5 pixels each side", {{"HDMI-1", 0, 800, 3000}}, both, 182,
         QRect(1925, 619, 1270, 182)},
        {"under the panel", {{"eDP-1", 60, 1079, 1800}}, both, 182, QRect(60, 858, 1800, 182)},
        {"above the top", {{"eDP-1", 60, 50, 1800}}, both, 182, QRect(60, 0, 1800, 182)},
        {"taller now than then: the bottom edge stays", {{"eDP-1", 60, 1029, 1800}}, both, 250,
         QRect(60, 780, 1800, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto restored = restored_strip(c.places, c.screens, c.height);
        ASSERT_TRUE(restored.has_value());
        EXPECT_EQ(restored->geometry, c.want);
        // Whatever the case, the result lies wholly inside the available area it reports.
        EXPECT_TRUE(restored->available.contains(restored->geometry));
    }
    // With no places, or no screens, there is nothing to restore.
    EXPECT_FALSE(restored_strip({}, both, 182).has_value());
    EXPECT_FALSE(restored_strip({{"eDP-1", 0, 100, 100}}, {}, 182).has_value());
}

}  // namespace
