#pragma once
// The answered picture of the image translation: the sent picture with each translated line
// painted over the box its source line was read from. The box is first filled with its own
// background colour, so nothing of the source line shows through, and the translation is
// written in the source line's ink colour at the largest size that fits the box.
#include <QColor>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace service {

struct Painted_line {
    QRect box;
    std::string text; // UTF-8
};

QImage paint_translations(const QImage& picture, const std::vector<Painted_line>& lines);

// The colour around `box` (the median of the pixels on its border, just outside it).
QColor border_colour(const QImage& picture, const QRect& box);
// The colour of the text inside `box` on `background`: its pixels least like the background,
// or black or white (whichever stands out) when the box holds nothing that does.
QColor ink_colour(const QImage& picture, const QRect& box, const QColor& background);

// Encodes `image` as "png" or "jpg"/"jpeg"; false for another format or a failure.
bool encode_picture(const QImage& image, const std::string& format, std::string& out);

}  // namespace service
