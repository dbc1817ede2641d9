// The portal client against the stand-in portal on a private session bus: a picture, the
// portal's own dialog, a refusal, a cancel, silence, an unreadable answer and no portal at all
// each end in their one answer, and the picture comes back at the screen's scale.
#include "core/screenshot/desktop_picture.h"
#include "platform/linux/screen_capture_portal.h"
#include "private_portal.h"
#include "wait_for.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Failure = platform::Screen_capture::Failure;
// QSignalSpy keeps the failure as a QVariant.
const int k_failure_type = qRegisterMetaType<Failure>();

// Twice the desktop's logical size, as a portal on a 2x desktop hands it over: the screen green,
// with a red square at logical (10, 10)-(20, 20) of the primary screen.
QImage desktop_picture_at_2x()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QRect desktop = screenshot::desktop_geometry(screens);
    QImage picture(desktop.size() * 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter painter(&picture);
    const QPoint primary = (QGuiApplication::primaryScreen()->geometry().topLeft() - desktop.topLeft()) * 2;
    painter.fillRect(QRect(primary + QPoint(20, 20), QSize(20, 20)), Qt::red);
    return picture;
}

enum class Outcome { captured, region, failed };

struct Case {
    const char* name;
    const char* answer;  // "%1" is the picture file
    Outcome outcome;
    Failure failure;
    // The calls the portal saw, as patterns, in order.
    std::vector<const char*> calls;
};

const Case k_cases[] = {
    {"picture", "picture:%1", Outcome::captured, {}, {"^Screenshot interactive=0 lanyin_\\d+_\\d+$"}},
    {"dialog_only", "dialog-only:%1", Outcome::region, {}, {"^Screenshot interactive=0 ", "^Screenshot interactive=1 "}},
    {"refuse", "refuse", Outcome::failed, Failure::refused, {"^Screenshot interactive=0 ", "^Screenshot interactive=1 "}},
    {"cancel", "cancel", Outcome::failed, Failure::canceled, {"^Screenshot interactive=0 "}},
    {"silence", "silence", Outcome::failed, Failure::no_answer,
     {"^Screenshot interactive=0 (\\S+)$", "^Close /org/freedesktop/portal/desktop/request/\\d+_\\d+/lanyin_"}},
    {"unreadable", "picture:%1.missing", Outcome::failed, Failure::unreadable, {"^Screenshot interactive=0 "}},
};

class Portal_capture : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (!bus_.start())
            GTEST_SKIP() << "no private session bus: " << bus_.error().toStdString();
        ASSERT_TRUE(dir_.isValid());
        picture_file_ = dir_.filePath(QStringLiteral("desktop.png"));
        ASSERT_TRUE(desktop_picture_at_2x().save(picture_file_));
    }

    platform::Portal_screen_capture::Deadlines short_deadlines() const { return {1500, 1500}; }

    Private_bus bus_;
    QTemporaryDir dir_;
    QString picture_file_;
};

TEST_P(Portal_capture, each_answer_of_the_portal_ends_in_its_one_signal)
{
    const Case& c = GetParam();
    Stand_in_portal portal;
    ASSERT_TRUE(portal.start(bus_, QString::fromLatin1(c.answer).arg(picture_file_)));

    platform::Portal_screen_capture capture(bus_.connection(), short_deadlines());
    QSignalSpy captured(&capture, &platform::Screen_capture::captured);
    QSignalSpy region(&capture, &platform::Screen_capture::region_picked);
    QSignalSpy failed(&capture, &platform::Screen_capture::failed);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    capture.request(screen);
    EXPECT_TRUE(capture.is_busy());
    // A second request while the first runs asks the portal nothing more.
    capture.request(screen);
    ASSERT_TRUE(wait_for([&] { return captured.size() + region.size() + failed.size() > 0; }, 8000));
    // Nothing else arrives later (the deadline of an answered request is off).
    QTest::qWait(1800);
    EXPECT_EQ(captured.size() + region.size() + failed.size(), 1);
    EXPECT_FALSE(capture.is_busy());

    switch (c.outcome) {
    case Outcome::captured: {
        ASSERT_EQ(captured.size(), 1);
        const QImage picture = captured[0][0].value<QImage>();
        EXPECT_EQ(captured[0][1].toRect(), screen);
        EXPECT_EQ(picture.size(), screen.size() * 2);
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
        EXPECT_EQ(QColor(picture.pixel(30, 30)), QColor(Qt::red));
        EXPECT_EQ(QColor(picture.pixel(50, 50)), QColor(Qt::green));
        break;
    }
    case Outcome::region:
        ASSERT_EQ(region.size(), 1);
        EXPECT_EQ(region[0][0].value<QImage>().size(), QImage(picture_file_).size());
        break;
    case Outcome::failed:
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0][0].value<Failure>(), c.failure);
        break;
    }

    const QStringList calls = portal.calls();
    ASSERT_EQ(calls.size(), int(c.calls.size())) << calls.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < c.calls.size(); ++i)
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.calls[i])).match(calls[int(i)]).hasMatch())
            << calls[int(i)].toStdString() << " !~ " << c.calls[i];
}

INSTANTIATE_TEST_SUITE_P(Answers, Portal_capture, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Portal_capture_without_portal, a_bus_without_the_portal_is_no_service)
{
    Private_bus bus;
    if (!bus.start())
        GTEST_SKIP() << "no private session bus: " << bus.error().toStdString();
    platform::Portal_screen_capture capture(bus.connection(), {1500, 1500});
    QSignalSpy failed(&capture, &platform::Screen_capture::failed);
    capture.request(QGuiApplication::primaryScreen()->geometry());
    ASSERT_TRUE(failed.wait(1400));  // well before the deadline: the bus says there is nobody
    EXPECT_EQ(failed[0][0].value<Failure>(), Failure::no_service);
}

TEST(Portal_capture_without_portal, no_session_bus_at_all_is_no_service)
{
    platform::Portal_screen_capture capture(QDBusConnection(QStringLiteral("never-connected")), {1500, 1500});
    QSignalSpy failed(&capture, &platform::Screen_capture::failed);
    capture.request(QRect(0, 0, 100, 100));
    EXPECT_EQ(failed.size(), 0);  // answered later, never inside request()
    ASSERT_TRUE(failed.wait(1000));
    EXPECT_EQ(failed[0][0].value<Failure>(), Failure::no_service);
}

}  // namespace
