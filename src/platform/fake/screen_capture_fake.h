#pragma once
// A screen capture that answers as the test says: a picture, a region the "user" picked, a
// failure, or nothing at all. Answers are posted, as the desktop's are.
#include "platform/screen_capture.h"

#include <optional>

namespace platform {

class Fake_screen_capture : public Screen_capture {
    Q_OBJECT
public:
    using Screen_capture::Screen_capture;

    QString name() const override { return QStringLiteral("fake"); }
    void request(const QRect& screen) override;
    bool is_busy() const override { return busy_; }

    void answer_with_picture(const QImage& picture);
    void answer_with_region(const QImage& region);
    void answer_with_failure(Failure why);
    // Requests stay unanswered.
    void stay_silent();

    int requests() const { return requests_; }
    QRect last_screen() const { return last_screen_; }

private:
    enum class Answer { picture, region, failure, silence };
    Answer answer_ = Answer::silence;
    QImage picture_;
    Failure failure_ = Failure::no_service;
    bool busy_ = false;
    int requests_ = 0;
    QRect last_screen_;
};

}  // namespace platform
