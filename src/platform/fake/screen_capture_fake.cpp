/*
 * Answers each request with the answer chosen before it, posted through the event loop. Requests
 * made while one is pending are only counted; after stay_silent busy_ never clears, so every later
 * request is only counted.
 */
#include "platform/fake/screen_capture_fake.h"

#include <QTimer>

namespace platform {

void Fake_screen_capture::request(const QRect& screen)
{
    ++requests_;
    last_screen_ = screen;
    if (busy_)
        return;
    busy_ = true;
    const Answer answer = answer_;
    if (answer == Answer::silence)
        return;
    // busy_ is cleared before the signal, so a receiver may request again from its slot; the
    // answer was copied when the request came.
    QTimer::singleShot(0, this, [this, answer, screen] {
        busy_ = false;
        switch (answer) {
        case Answer::picture:
            emit captured(picture_, screen);
            break;
        case Answer::region:
            emit region_picked(picture_);
            break;
        case Answer::failure:
            emit failed(failure_, QStringLiteral("as the test said"));
            break;
        case Answer::silence:
            break;
        }
    });
}

void Fake_screen_capture::answer_with_picture(const QImage& picture)
{
    answer_ = Answer::picture;
    picture_ = picture;
}

void Fake_screen_capture::answer_with_region(const QImage& region)
{
    answer_ = Answer::region;
    picture_ = region;
}

void Fake_screen_capture::answer_with_failure(Failure why)
{
    answer_ = Answer::failure;
    failure_ = why;
}

void Fake_screen_capture::stay_silent()
{
    answer_ = Answer::silence;
}

}  // namespace platform
