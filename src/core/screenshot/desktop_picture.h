#pragma once
// Pictures of the whole desktop, as a desktop portal hands them over: one image of every screen
// side by side, in the desktop's physical pixels. The overlay shows one screen of it.
#include "platform/screen_capture.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace screenshot {

// The rectangle every screen together covers (logical pixels, desktop coordinates).
QRect desktop_geometry(const QList<QRect>& screens);

// The part of `desktop` (a picture of `desktop_area`) that shows `screen`, with the device-pixel
// ratio that maps it onto `screen`'s logical size. Null when the picture is empty or `screen`
// lies outside the picture.
QImage screen_part(const QImage& desktop, const QRect& desktop_area, const QRect& screen);

// What the screenshot page says when no picture could be taken.
QString capture_failure_text(platform::Screen_capture::Failure why);

}  // namespace screenshot
