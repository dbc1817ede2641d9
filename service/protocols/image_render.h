#pragma once
// The answered picture of the image translation: the sent picture with each translated line
// painted over the box its source line was read from.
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

// Encodes `image` as "png" or "jpg"/"jpeg"; false for another format or a failure.
bool encode_picture(const QImage& image, const std::string& format, std::string& out);

}  // namespace service
