// The capture overlay as a window under a virtual X server: what it shows, its controls after a
// drag, confirm and the cancel paths, and the selected picture on normal and doubled screens.
#include "gui/screenshot/screen_shot.h"
#include "screenshot_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A picture where every pixel is different, so a wrong offset or scale shows.
QImage pattern(int width, int height)
{
    // For example, pixel (300, 10) is (44, 10, 1). Blue records the 256-pixel block, so x = 44 and
    // x = 300 still differ.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256 + 40 * (y / 256)) % 256));
    return image;
}

// The big button is found by its text, while the small cancel button is found by its tooltip
// through button_with_tip.
QPushButton* big_cancel(QWidget* w)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消"))
            return b;
    return nullptr;
}

struct Overlay : ::testing::Test {
    ScreenShot shot;
    QImage grab = pattern(800, 600);

    // Each test gets a reset overlay showing the 800x600 pattern, and the window must be exposed
    // before any grab or drag.
    void SetUp() override
    {
        shot.reset();
        shot.take_snap_from(grab, QRect(0, 0, 800, 600));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
    }
};

TEST_F(Overlay, shows_the_dimmed_screen_with_only_the_big_cancel_button)
{
    EXPECT_TRUE(shot.isVisible());
    EXPECT_EQ(shot.size(), QSize(800, 600));
    QPushButton* cancel = big_cancel(&shot);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    // The button is centred horizontally at 58% of the height: x = (800-84)/2 = 358 and y =
    // qRound(348) = 348.
    EXPECT_EQ(cancel->geometry(), QRect((800 - 84) / 2, qRound(600 * 0.58), 84, 46));
    EXPECT_FALSE(button_with_tip(&shot, QStringLiteral("翻译"))->isVisible());
    EXPECT_FALSE(button_with_tip(&shot, QStringLiteral("取消"))->isVisible());

    // Away from the hint, each channel is halved.
    const QImage shown = shot.grab().toImage();
    for (QPoint p : {QPoint(10, 10), QPoint(700, 50), QPoint(300, 550)}) {
        const QRgb src = grab.pixel(p);
        EXPECT_EQ(QColor(shown.pixel(p)), QColor(qRed(src) / 2, qGreen(src) / 2, qBlue(src) / 2)) << p.x() << "," << p.y();
    }
}

TEST_F(Overlay, a_drag_shows_the_selection_undimmed_with_its_buttons_and_size)
{
    // The drag goes from bottom-right to top-left, yet the selection is normalized to origin (100,
    // 100) and size 200 x 100.
    drag(&shot, {300, 200}, {100, 100});
    EXPECT_EQ(shot.geometry_state().selection().to_rect(), QRect(100, 100, 200, 100));

    QPushButton* confirm = button_with_tip(&shot, QStringLiteral("翻译"));
    QPushButton* cancel = button_with_tip(&shot, QStringLiteral("取消"));
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    // Both buttons hang below the selection's bottom-right corner (300, 200): confirm at (227,
    // 208) and cancel at (186, 208).
    EXPECT_EQ(confirm->pos(), QPoint(300 - 73, 200 + 8));
    EXPECT_EQ(cancel->pos(), QPoint(300 - 114, 200 + 8));
    EXPECT_FALSE(big_cancel(&shot)->isVisible());

    QLabel* size = shot.findChild<QLabel*>();
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->isVisible());
    EXPECT_EQ(size->text(), QStringLiteral("200 × 100"));
    // The size label sits 4 pixels above the selection and is 24 high, so its y is 100 - 4 - 24 =
    // 72.
    EXPECT_EQ(size->geometry(), QRect(100, 100 - 4 - 24, 76, 24));

    // Inside the selection (away from the handles) the screen shows as it was grabbed.
    const QImage shown = shot.grab().toImage();
    EXPECT_EQ(shown.pixel(200, 150), grab.pixel(200, 150));
    EXPECT_EQ(shown.pixel(130, 170), grab.pixel(130, 170));
}

TEST_F(Overlay, confirm_closes_and_hands_over_the_selected_region)
{
    QSignalSpy confirmed(&shot, &ScreenShot::capture_confirmed);
    bool confirmed_flag_seen = false;
    // The lambda checks that is_confirmed() is already true while the signal is being delivered.
    QObject::connect(&shot, &ScreenShot::capture_confirmed, [&] { confirmed_flag_seen = shot.is_confirmed(); });
    drag(&shot, {120, 80}, {420, 280});
    QTest::mouseClick(button_with_tip(&shot, QStringLiteral("翻译")), Qt::LeftButton);

    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_TRUE(confirmed_flag_seen);
    EXPECT_FALSE(shot.isVisible());
    const QImage picture = shot.get_selected_image();
    // A drag from (120, 80) to (420, 280) selects 300 x 200 logical pixels, copied exactly from
    // the grab.
    EXPECT_EQ(picture, grab.copy(120, 80, 300, 200));
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
}

TEST_F(Overlay, escape_and_both_cancel_buttons_cancel)
{
    enum class How { escape, small_button, big_button };
    for (How how : {How::escape, How::small_button, How::big_button}) {
        // Each path starts from a fresh reset and snap, because the previous path closed the
        // overlay.
        shot.reset();
        shot.take_snap_from(grab, QRect(0, 0, 800, 600));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
        QSignalSpy canceled(&shot, &ScreenShot::capture_canceled);
        QSignalSpy confirmed(&shot, &ScreenShot::capture_confirmed);
        switch (how) {
        case How::escape:
            drag(&shot, {10, 10}, {300, 300});
            QTest::keyClick(&shot, Qt::Key_Escape);
            break;
        case How::small_button:
            drag(&shot, {10, 10}, {300, 300});
            QTest::mouseClick(button_with_tip(&shot, QStringLiteral("取消")), Qt::LeftButton);
            break;
        case How::big_button:
            QTest::mouseClick(big_cancel(&shot), Qt::LeftButton);
            break;
        }
        // EXPECT_GE allows the cancel signal to be emitted more than once. The confirm signal must
        // never be emitted.
        EXPECT_GE(canceled.count(), 1) << int(how);
        EXPECT_EQ(confirmed.count(), 0) << int(how);
        EXPECT_FALSE(shot.is_confirmed()) << int(how);
        EXPECT_FALSE(shot.isVisible()) << int(how);
    }
}

TEST_F(Overlay, a_selection_too_small_keeps_the_big_cancel_button_alone)
{
    // A 3 x 4 drag is too small to count as a selection.
    drag(&shot, {100, 100}, {103, 104});
    EXPECT_FALSE(shot.geometry_state().has_selection());
    EXPECT_TRUE(big_cancel(&shot)->isVisible());
    EXPECT_FALSE(button_with_tip(&shot, QStringLiteral("翻译"))->isVisible());
}

TEST(Overlay_high_dpi, the_selected_picture_has_the_logical_size_on_a_doubled_grab)
{
    ScreenShot shot;
    QImage grab = pattern(1600, 1200);
    // A 1600x1200 grab at ratio 2 is 800x600 logical pixels, which matches the window size checked
    // below.
    grab.setDevicePixelRatio(2);
    shot.reset();
    shot.take_snap_from(grab, QRect(0, 0, 800, 600));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
    EXPECT_EQ(shot.size(), QSize(800, 600));
    drag(&shot, {100, 50}, {300, 150});
    const QImage picture = shot.get_selected_image();
    EXPECT_EQ(picture.size(), QSize(200, 100));
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    // Every second device pixel of the region, starting at its top-left one.
    EXPECT_EQ(picture.pixel(0, 0), grab.pixel(200, 100));
    EXPECT_EQ(picture.pixel(10, 20), grab.pixel(220, 140));
}

// The real grab of the X server's screen. The suite also runs this with QT_SCALE_FACTOR=2,
// where the grab is in device pixels and the picture must still come out in logical ones.
TEST(Overlay_screen, grabs_the_screen_and_returns_the_selection_in_logical_pixels)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The device ratio is only asserted when the suite runs with the doubled scale factor.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    }
    ScreenShot shot;
    shot.reset();
    shot.takeSnap();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
    EXPECT_EQ(shot.size(), screen->geometry().size());
    drag(&shot, {40, 30}, {240, 130});
    const QImage picture = shot.get_selected_image();
    EXPECT_EQ(picture.size(), QSize(200, 100)) << "scale " << screen->devicePixelRatio();
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    // No confirm or cancel button closed the overlay here, so the test closes it itself.
    shot.close();
}

}  // namespace
