/*
 * Finds the rectangle that all screens cover and cuts one screen's part out of a whole-desktop
 * picture, scaling logical coordinates by the picture's pixel ratio. Also maps each capture
 * failure to the page's message.
 */
#include "core/screenshot/desktop_picture.h"

#include <cmath>

namespace screenshot {

QRect desktop_geometry(const QList<QRect>& screens)
{
    QRect all;
    for (const QRect& screen : screens)
        all = all.united(screen);
    return all;
}

QImage screen_part(const QImage& desktop, const QRect& desktop_area, const QRect& screen)
{
    if (desktop.isNull() || desktop_area.isEmpty() || screen.isEmpty())
        return QImage();
    // Screens of different scales share one picture at the largest scale; the picture's width
    // against the desktop's logical width is that scale.
    const qreal ratio = qreal(desktop.width()) / desktop_area.width();
    // Example: a 3840-pixel-wide picture of a 1920-wide desktop gives ratio 2, so a screen at x
    // 960 starts at column 1920.
    const QRect in_picture(qRound((screen.x() - desktop_area.x()) * ratio), qRound((screen.y() - desktop_area.y()) * ratio),
                           qRound(screen.width() * ratio), qRound(screen.height() * ratio));
    // Clipping keeps only the part of a screen that the picture actually contains.
    const QRect inside = in_picture.intersected(desktop.rect());
    if (inside.isEmpty())
        return QImage();
    QImage part = desktop.copy(inside);
    part.setDevicePixelRatio(ratio);
    return part;
}

QString capture_failure_text(platform::Screen_capture::Failure why)
{
    using Failure = platform::Screen_capture::Failure;
    switch (why) {
    case Failure::refused:
        return QStringLiteral("桌面拒绝了截图请求, 请在系统设置中允许本程序截图后重试");
    case Failure::canceled:
        return QStringLiteral("截图已取消");
    case Failure::no_service:
        return QStringLiteral("当前桌面没有提供截图服务 (xdg-desktop-portal), 无法截图");
    case Failure::no_answer:
        return QStringLiteral("桌面的截图服务没有回应, 请稍后重试");
    case Failure::unreadable:
        return QStringLiteral("无法读取桌面交来的截图, 请重试");
    }
    // Reached only for a value outside the listed cases.
    return QStringLiteral("截图失败, 请重试");
}

}  // namespace screenshot
