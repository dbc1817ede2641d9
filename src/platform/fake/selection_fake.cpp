/*
 * Mouse events are emitted only while started; a set failure reason makes start() return it and
 * leaves the mouse not started.
 */
#include "platform/fake/selection_fake.h"

namespace platform {

QString Fake_global_mouse::start()
{
    if (!failure_.isEmpty())
        return failure_;
    started_ = true;
    return {};
}

void Fake_global_mouse::press(QPoint p)
{
    if (started_)
        emit left_button_pressed(p);
}

void Fake_global_mouse::move(QPoint p)
{
    if (started_)
        emit mouse_moved(p);
}

void Fake_global_mouse::release(QPoint p)
{
    if (started_)
        emit left_button_released(p);
}

void Fake_text_selection::select(const QString& text)
{
    text_ = text;
    // changed is emitted even when the text is the same.
    emit changed();
}

}  // namespace platform
