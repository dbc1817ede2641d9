#include "image_render.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace service {

namespace {

// The largest pixel size at which `text` fits the box's width, starting from the box's height.
QFont fitting_font(const QString& text, const QRect& box)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    int size = std::max(6, box.height() * 4 / 5);
    for (;; --size) {
        font.setPixelSize(size);
        if (size <= 6 || QFontMetrics(font).horizontalAdvance(text) <= box.width())
            return font;
    }
}

}  // namespace

QImage paint_translations(const QImage& picture, const std::vector<Painted_line>& lines)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Painted_line& line : lines) {
        const QString text = QString::fromStdString(line.text);
        const QRect box = line.box.adjusted(-2, -2, 2, 2);
        painter.fillRect(box, QColor(255, 255, 255, 235));
        painter.setPen(QColor(0x1F, 0x2D, 0x3D));
        const QFont font = fitting_font(text, box);
        painter.setFont(font);
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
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
