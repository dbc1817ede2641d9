#include "image_render.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace service {

namespace {

// How far the filled box reaches beyond the box read: the source line's anti-aliased edges.
constexpr int k_fill_margin = 2;
constexpr int k_min_pixel_size = 6;

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QColor median_colour(std::vector<QRgb> pixels)
{
    if (pixels.empty())
        return Qt::white;
    std::vector<int> channel(pixels.size());
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            channel[i] = c == 0 ? qRed(pixels[i]) : c == 1 ? qGreen(pixels[i]) : qBlue(pixels[i]);
        std::nth_element(channel.begin(), channel.begin() + channel.size() / 2, channel.end());
        rgb[c] = channel[channel.size() / 2];
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Black or white, whichever reads better on `background`.
QColor plain_ink(const QColor& background)
{
    return qGray(background.rgb()) >= 128 ? QColor(0x1F, 0x1F, 0x1F) : QColor(Qt::white);
}

bool fits(const QFont& font, const QString& text, const QRect& box)
{
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), 1 << 20),
                                                         Qt::AlignLeft | Qt::TextWordWrap, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

// The largest pixel size at which `text` fits the box, on one line or wrapped onto several.
QFont fitting_font(const QString& text, const QRect& box)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    int low = k_min_pixel_size;
    int high = std::max(low, box.height());
    font.setPixelSize(low);
    if (!fits(font, text, box))
        return font;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        font.setPixelSize(mid);
        if (fits(font, text, box))
            low = mid;
        else
            high = mid - 1;
    }
    font.setPixelSize(low);
    return font;
}

}  // namespace

QColor border_colour(const QImage& picture, const QRect& box)
{
    const QRect ring = box.adjusted(-k_fill_margin - 1, -k_fill_margin - 1, k_fill_margin + 1, k_fill_margin + 1);
    const QRect inside = picture.rect();
    std::vector<QRgb> pixels;
    const auto take = [&](int x, int y) {
        if (inside.contains(x, y))
            pixels.push_back(picture.pixel(x, y));
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        take(x, ring.top());
        take(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        take(ring.left(), y);
        take(ring.right(), y);
    }
    // A box at the picture's edge: its own outermost pixels are the best guess left.
    if (pixels.empty())
        for (int x = box.left(); x <= box.right(); ++x)
            take(x, box.top());
    return median_colour(std::move(pixels));
}

QColor ink_colour(const QImage& picture, const QRect& box, const QColor& background)
{
    const QRgb bg = background.rgb();
    std::vector<QRgb> pixels;
    const QRect area = box.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            pixels.push_back(picture.pixel(x, y));
    if (pixels.empty())
        return plain_ink(background);
    // The tenth of the pixels least like the background: the letters' cores, not their edges.
    std::sort(pixels.begin(), pixels.end(), [bg](QRgb a, QRgb b) { return distance(a, bg) > distance(b, bg); });
    pixels.resize(std::max<std::size_t>(1, pixels.size() / 10));
    const QColor ink = median_colour(std::move(pixels));
    // Too close to the background to be read: the letters were faint, or not there at all.
    if (distance(ink.rgb(), bg) < 150)
        return plain_ink(background);
    return ink;
}

QImage paint_translations(const QImage& picture, const std::vector<Painted_line>& lines)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage out = source;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Painted_line& line : lines) {
        const QString text = QString::fromStdString(line.text);
        const QRect box = line.box.adjusted(-k_fill_margin, -k_fill_margin, k_fill_margin, k_fill_margin)
                              .intersected(source.rect());
        if (box.isEmpty())
            continue;
        // Colours are read from the sent picture: a box painted already must not colour the next.
        const QColor background = border_colour(source, line.box);
        const QColor ink = ink_colour(source, line.box, background);
        painter.fillRect(box, background);
        painter.setPen(ink);
        const QFont font = fitting_font(text, box);
        painter.setFont(font);
        painter.save();
        painter.setClipRect(box);
        if (fits(font, text, box)) {
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        } else {
            // Not even the smallest size fits: one line, cut short.
            const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        painter.restore();
    }
    return out;
}

bool encode_picture(const QImage& image, const std::string& format, std::string& out)
{
    const char* qt_format = format == "png" ? "PNG" : (format == "jpg" || format == "jpeg") ? "JPG" : nullptr;
    if (!qt_format)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, qt_format))
        return false;
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace service
