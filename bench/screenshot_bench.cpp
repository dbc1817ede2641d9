// Screenshot translation's two waits the user feels: from the click on the overlay's translate
// button until the overlay is gone, and from a full 1920 × 1080 capture until its request has
// reached the local service (encoding as PNG, TLS on loopback, the message written). The service
// notes when it had the whole request on the machine's monotonic clock, the steady clock here.
// Run it under an X server (scripts/with-test-env.sh build/bench/screenshot_bench).
#include "core/worker/audio_worker.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "gui/screenshot/screen_shot.h"
#include "wait_for.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print_figures(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.2f ms   min %8.2f   max %8.2f   (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
}

void send_mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QImage screen_like(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, ((x + y) / 8) % 256));
    return image;
}

std::vector<double> confirm_to_closed(int runs)
{
    std::vector<double> ms;
    ScreenShot shot;
    const QImage grab = screen_like(1920, 1080);
    for (int i = 0; i < runs; ++i) {
        shot.reset();
        shot.take_snap_from(grab, QRect(0, 0, 1920, 1080));
        QTest::qWaitForWindowExposed(&shot);
        send_mouse(&shot, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
        send_mouse(&shot, QEvent::MouseMove, {900, 700}, Qt::NoButton, Qt::LeftButton);
        send_mouse(&shot, QEvent::MouseButtonRelease, {900, 700}, Qt::LeftButton, Qt::NoButton);
        QPushButton* confirm = nullptr;
        for (QPushButton* b : shot.findChildren<QPushButton*>())
            if (b->toolTip() == QStringLiteral("翻译"))
                confirm = b;
        const auto start = Clock::now();
        confirm->click();
        wait_for([&] { return !shot.isVisible(); });
        ms.push_back(ms_since(start));
    }
    return ms;
}

std::vector<double> capture_to_request(int runs)
{
    std::vector<double> ms;
    Local_service service;
    Audio_worker_thr worker(std::make_shared<platform::Fake_audio_system>());
    worker.start();
    bool answered = false;
    QObject::connect(&worker, &Audio_worker_thr::when_image_trans_return, &worker, [&] { answered = true; },
                     Qt::QueuedConnection);
    ScreenShot shot;
    for (int i = 0; i < runs; ++i) {
        // A fresh grab of the whole screen, selected whole, as the overlay hands it over.
        shot.reset();
        shot.takeSnap();
        QTest::qWaitForWindowExposed(&shot);
        send_mouse(&shot, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
        send_mouse(&shot, QEvent::MouseMove, {1920, 1080}, Qt::NoButton, Qt::LeftButton);
        send_mouse(&shot, QEvent::MouseButtonRelease, {1920, 1080}, Qt::LeftButton, Qt::NoButton);
        shot.close();
        answered = false;
        const auto start = Clock::now();
        const long long start_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        worker.spawn_trans_image(shot.get_selected_image(), "en2zh");
        wait_for([&] { return answered; }, 30000);
        const auto records = service.records();
        const long long received = records.back()["body"]["received_mono_ns"].get<long long>();
        ms.push_back((received - start_ns) / 1e6);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "screenshot_bench needs an X server (run it through scripts/with-test-env.sh)\n");
        return 1;
    }
    print_figures("confirm to overlay closed", confirm_to_closed(20));
    print_figures("1920x1080 capture to request at the service", capture_to_request(5));
    return 0;
}
