#pragma once
// The steps of one screen capture around the overlay: both of the program's windows get out of
// the way, the screen is grabbed 300 ms after the later of them is gone (so neither is in the
// picture), and afterwards they come back as they were. The hub owns one and tells it when its
// windows hide; the screenshot page hears the outcome.
#include "platform/screen_capture.h"

#include <QImage>
#include <QObject>
#include <functional>

class QWidget;
class ScreenShot;

class Capture_flow : public QObject {
    Q_OBJECT
public:
    // How the subtitle strip is hidden and shown again around a capture.
    struct Strip {
        QWidget* window = nullptr;
        std::function<void()> hide;
        std::function<void()> show;
    };

    Capture_flow(QWidget* hub, Strip strip, QObject* parent = nullptr);
    ~Capture_flow() override;

    // Where the picture comes from (not owned; it outlives the flow). Without one the overlay
    // reads the screen itself, as on X11.
    void set_screen_capture(platform::Screen_capture* capture);

    // Hides the windows and grabs once they are gone (at once when neither is visible).
    void start_screen_capture();
    // The hub's and the strip's hide notifications.
    void hub_hidden();
    void on_subtitle_window_hidden();

    bool is_pending() const { return pending_; }
    bool is_overlay_visible() const;
    ScreenShot* overlay() const { return overlay_; }

signals:
    // Before the windows hide: the page locks its controls.
    void capture_starting();
    // Confirmed: the windows are back and `image` is the selected region (logical pixels).
    void capture_completed(const QImage& image);
    // Cancelled in any way; the windows that were shown before are back.
    void capture_canceled();
    // No picture could be taken; the windows are back, the hub with them, and `message` tells
    // the user why. capture_canceled() came just before.
    void capture_failed(const QString& message);

private:
    void do_screen_capture();
    QRect screen_to_capture() const;
    void picture_arrived(const QImage& picture, const QRect& screen);
    void region_arrived(const QImage& region);
    void capture_did_not_happen(platform::Screen_capture::Failure why);
    void bring_windows_back_with_result();
    void grab_if_still_pending();
    void reset_screen_capture_status();
    void when_screen_capture_completed();
    void when_screen_capture_canceled();
    void show_hub_as_before();

    QWidget* hub_;
    Strip strip_;
    ScreenShot* overlay_;
    platform::Screen_capture* capture_ = nullptr;
    bool awaiting_picture_ = false;  // asked for the picture, no answer yet

    bool pending_ = false;
    bool hub_has_been_hidden_ = false;
    bool strip_has_been_hidden_ = false;
    bool hub_shown_before_ = false;
    bool strip_shown_before_ = false;
    Qt::WindowStates hub_state_;
};
