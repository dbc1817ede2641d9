// A portal's picture of the whole desktop cut down to the screen the overlay shows: screens side
// by side or stacked, at 1x, 2x and a fractional scale, and pictures that do not fit.
#include "core/screenshot/desktop_picture.h"

#include <QColor>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A picture of `desktop` at `scale` where each screen is filled with its own colour.
QImage painted_desktop(const QList<QRect>& screens, const QList<QColor>& colours, qreal scale)
{
    // Each screen is shifted by the desktop's top-left, so a screen at negative coordinates
    // (left_of_primary starts at x -1920) lands inside the picture.
    const QRect desktop = screenshot::desktop_geometry(screens);
    // For example, stacked_fractional has a 1280x1600 desktop, which at 1.25 gives a picture of
    // 1600x2000 pixels.
    QImage picture((QSizeF(desktop.size()) * scale).toSize(), QImage::Format_RGB32);
    // Black stays where no screen is, for example below the 768-high screen in side_by_side_2x, so
    // a part cut at the wrong place shows up as black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF r = QRectF(screens[i].translated(-desktop.topLeft()));
        painter.fillRect(QRectF(r.topLeft() * scale, r.size() * scale), colours[i]);
    }
    return picture;
}

struct Layout {
    const char* name;
    QList<QRect> screens;
    qreal scale;
};

// Each Layout from the list below runs the test once.
class Screen_part : public ::testing::TestWithParam<Layout> {};

TEST_P(Screen_part, each_screen_gets_its_own_part_at_the_desktops_scale)
{
    const Layout& l = GetParam();
    const QList<QColor> colours = {Qt::red, Qt::blue, Qt::green};
    const QImage desktop = painted_desktop(l.screens, colours, l.scale);
    const QRect area = screenshot::desktop_geometry(l.screens);
    for (int i = 0; i < l.screens.size(); ++i) {
        const QImage part = screenshot::screen_part(desktop, area, l.screens[i]);
        ASSERT_FALSE(part.isNull()) << i;
        // The part keeps the whole picture's scale as its device pixel ratio, so it still draws at
        // its logical size.
        EXPECT_NEAR(part.devicePixelRatio(), l.scale, 1e-9);
        // In logical pixels the part is the screen's size.
        EXPECT_NEAR(part.width() / part.devicePixelRatio(), l.screens[i].width(), 1.0) << i;
        EXPECT_NEAR(part.height() / part.devicePixelRatio(), l.screens[i].height(), 1.0) << i;
        // Only this screen's colour, corners included.
        for (const QPoint p : {QPoint(1, 1), QPoint(part.width() - 2, 1), QPoint(1, part.height() - 2),
                               QPoint(part.width() - 2, part.height() - 2)})
            EXPECT_EQ(QColor(part.pixel(p)), colours[i]) << i << " at " << p.x() << "," << p.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Screen_part,
    ::testing::Values(Layout{"one_screen_1x", {QRect(0, 0, 1280, 800)}, 1.0},
                      Layout{"one_screen_2x", {QRect(0, 0, 1280, 800)}, 2.0},
                      Layout{"side_by_side_2x", {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)}, 2.0},
                      Layout{"stacked_fractional", {QRect(0, 0, 1280, 800), QRect(0, 800, 1280, 800)}, 1.25},
                      Layout{"left_of_primary", {QRect(0, 0, 1280, 800), QRect(-1920, 100, 1920, 1080)}, 1.0},
                      Layout{"three_screens", {QRect(0, 0, 800, 600), QRect(800, 0, 800, 600), QRect(1600, 0, 800, 600)}, 1.5}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// A null picture, a screen outside the area, or an empty area or screen each give a null image
// rather than a clipped one.
TEST(Screen_part_edges, an_empty_picture_or_a_screen_outside_it_gives_nothing)
{
    const QRect area(0, 0, 1280, 800);
    EXPECT_TRUE(screenshot::screen_part(QImage(), area, area).isNull());
    QImage picture(1280, 800, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_TRUE(screenshot::screen_part(picture, area, QRect(2000, 0, 100, 100)).isNull());
    EXPECT_TRUE(screenshot::screen_part(picture, QRect(), area).isNull());
    EXPECT_TRUE(screenshot::screen_part(picture, area, QRect()).isNull());
}

// Each failure must map to its own non-empty text, so no two failures read the same to the user.
TEST(Capture_failure_text, every_failure_has_its_own_plain_chinese_text)
{
    using F = platform::Screen_capture::Failure;
    QStringList texts;
    for (F f : {F::refused, F::canceled, F::no_service, F::no_answer, F::unreadable}) {
        const QString text = screenshot::capture_failure_text(f);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts.append(text);
    }
}

}  // namespace
