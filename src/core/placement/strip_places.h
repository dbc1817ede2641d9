#pragma once
// Where the subtitle strip was on each screen it has been on, kept between runs, and where it
// goes back to. A place is relative to its screen's usable area, so it follows the screen when
// the desktop's screens are rearranged; it keeps the strip's bottom edge, which is where the
// strip grows from when the font or the display mode changes.
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

struct Strip_place {
    QString screen;    // the screen's name (its output: "HDMI-1", "eDP-1")
    int left = 0;      // the strip's left edge, from the area's left
    int bottom = 0;    // the strip's bottom edge, from the area's top
    int width = 0;

    bool operator==(const Strip_place& o) const
    {
        return screen == o.screen && left == o.left && bottom == o.bottom && width == o.width;
    }
};

struct Screen_area {
    QString name;
    QRect available;  // without panels
};

// The places as stored, the latest first. Text that is not such a list, and entries that are not
// places, are left out.
std::vector<Strip_place> parse_strip_places(const QString& text);
QString strip_places_text(const std::vector<Strip_place>& places);

// The strip at `geometry` on `screen` becomes the latest place; an earlier place on that screen
// is replaced, and only the latest few screens are kept.
void remember_strip_place(std::vector<Strip_place>& places, const Screen_area& screen, const QRect& geometry);

// Where a strip of `height` goes at start: at the latest place whose screen still exists, or, when
// none does, at the latest place moved onto the first screen; clamped into that screen's area
// (narrowed to leave 5 pixels on each side when it is wider). None without places or screens.
struct Restored_strip {
    QRect geometry;
    QRect available;  // the area of the screen it went to
};
std::optional<Restored_strip> restored_strip(const std::vector<Strip_place>& places,
                                             const std::vector<Screen_area>& screens, int height);
