/*
 * Reads and writes the strip's places as a compact JSON array of objects, keeps the list latest
 * first with at most one entry per screen and at most eight entries, and turns it into a start
 * geometry. parse_strip_places reads what strip_places_text writes, and remember_strip_place
 * updates the list in memory. restored_strip picks the first place whose screen is present and
 * clamps it into that screen's area.
 */
#include "core/placement/strip_places.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Screens are few; a place is kept for each one the strip was on lately.
constexpr std::size_t max_places = 8;
// Pixels left free on each side when a saved width no longer fits the area.
constexpr int side_margin = 5;
// Farther than any desktop reaches: such a number is not a place.
constexpr double max_coordinate = 1e6;

bool is_coordinate(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Only whole numbers within plus or minus 1e6 count, so 3.5 or a string is rejected and toInt
    // below never truncates or overflows.
    return d >= -max_coordinate && d <= max_coordinate && d == double(int(d));
}

}  // namespace

std::vector<Strip_place> parse_strip_places(const QString& text)
{
    std::vector<Strip_place> places;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return places;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QJsonValue screen = o.value("screen");
        if (!screen.isString() || !is_coordinate(o.value("left")) || !is_coordinate(o.value("bottom")) ||
            !is_coordinate(o.value("width")))
            continue;
        Strip_place p{screen.toString(), o.value("left").toInt(), o.value("bottom").toInt(), o.value("width").toInt()};
        if (p.width <= 0)
            continue;
        // A later entry for a screen already read is dropped, so the first (latest) one wins;
        // entries past eight are dropped too.
        const bool seen = std::any_of(places.begin(), places.end(), [&](const Strip_place& q) { return q.screen == p.screen; });
        if (!seen && places.size() < max_places)
            places.push_back(p);
    }
    return places;
}

QString strip_places_text(const std::vector<Strip_place>& places)
{
    QJsonArray list;
    for (const Strip_place& p : places)
        list.append(QJsonObject{{"screen", p.screen}, {"left", p.left}, {"bottom", p.bottom}, {"width", p.width}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

void remember_strip_place(std::vector<Strip_place>& places, const Screen_area& screen, const QRect& geometry)
{
    // Removing any old place on this screen first keeps each screen in the list once.
    places.erase(std::remove_if(places.begin(), places.end(), [&](const Strip_place& p) { return p.screen == screen.name; }),
                 places.end());
    // Stored relative to the area's top-left: the left edge from its left and the bottom edge from
    // its top.
    places.insert(places.begin(), Strip_place{screen.name, geometry.left() - screen.available.left(),
                                              geometry.bottom() - screen.available.top(), geometry.width()});
    if (places.size() > max_places)
        places.resize(max_places);
}

std::optional<Restored_strip> restored_strip(const std::vector<Strip_place>& places,
                                             const std::vector<Screen_area>& screens, int height)
{
    if (places.empty() || screens.empty())
        return std::nullopt;
    // Fallback when no saved screen is present: the latest place on the first screen.
    const Strip_place* place = &places.front();
    const Screen_area* screen = &screens.front();
    for (const Strip_place& p : places) {
        const auto it = std::find_if(screens.begin(), screens.end(), [&](const Screen_area& s) { return s.name == p.screen; });
        if (it != screens.end()) {
            place = &p;
            screen = &*it;
            break;
        }
    }
    const QRect area = screen->available;
    const bool narrowed = place->width > area.width();
    // Example: a 2000-wide place on a 1920-wide area becomes 1910 wide, starting 5 pixels from the
    // area's left.
    const int width = narrowed ? std::max(1, area.width() - 2 * side_margin) : place->width;
    // A strip taller than the area is cut to the area's height.
    const int h = std::min(height, area.height());
    const int left = narrowed ? area.left() + std::min(side_margin, area.width() - width)
                              : std::clamp(area.left() + place->left, area.left(), area.right() - width + 1);
    // The bottom is clamped so that all h rows stay inside: at least h-1 below the top, at most
    // the area's last row.
    const int bottom = std::clamp(area.top() + place->bottom, area.top() + h - 1, area.bottom());
    return Restored_strip{QRect(left, bottom - h + 1, width, h), area};
}
