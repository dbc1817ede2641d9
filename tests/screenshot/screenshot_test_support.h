#pragma once
// What the screenshot tests share: pictures with text a recogniser reads, encoding and hashing
// them as the service records them, the requests of one route, and mouse gestures on a widget.
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// White with `lines` in black, one every `line_step` pixels from the first baseline.
inline QImage text_picture(QSize size, const QStringList& lines, int pixel_size = 36, int first_baseline = 60,
                           int line_step = 70)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixel_size);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(20, first_baseline + line_step * i), lines[i]);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// As the local service records a picture it was sent.
inline std::string sha256_hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// The recorded requests of one route, in arrival order.
inline std::vector<nlohmann::json> requests_of(const std::vector<nlohmann::json>& records, const std::string& route)
{
    std::vector<nlohmann::json> out;
    for (const auto& r : records)
        if (r.value("route", "") == route)
            out.push_back(r);
    return out;
}

inline void send_mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Press, two moves with the button down, release.
inline void drag(QWidget* w, QPoint from, QPoint to)
{
    send_mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

inline QPushButton* button_with_tip(QWidget* w, const QString& tip)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}
