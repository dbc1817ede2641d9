// Starts the real program on a private X server, closes its window as a window manager would and
// checks that it exits cleanly and says so in its log. The program runs as a copy beside a
// configuration file that points its services at a closed loopback port, so its start-up requests
// (update check, usage mark) never leave the machine.
#include "real_program.h"
#include "x11_delete_window.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Screen_case {
    const char* name;
    const char* screen;
    int x, width;  // the strip is centred
    int bottom;    // its lowest row: 10 pixels above the bottom of the screen
};

struct Data_case {
    const char* name;
    // Prepares the home folder; returns the data folder the program will use.
    std::function<QString(const QString& home)> prepare;
    bool log_file_expected;
};

class Startup_smoke : public ::testing::TestWithParam<std::tuple<Screen_case, Data_case>> {
protected:
    QString run(const QString& program, const QStringList& args) { return run_tool(env_, program, args); }

    unsigned long find_window(qint64 pid, int timeout_ms) { return find_strip_window(env_, pid, timeout_ms); }

    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_P(Startup_smoke, starts_shows_the_strip_and_exits_cleanly_when_closed)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    const Screen_case& screen = std::get<0>(GetParam());
    const Data_case& data = std::get<1>(GetParam());

    Private_x_server x(screen.screen);
    ASSERT_FALSE(x.display().isEmpty());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data_home = data.prepare(home.path());

    env_.insert("DISPLAY", x.display());
    env_.insert("HOME", home.path());
    env_.insert("XDG_DATA_HOME", data_home);
    env_.remove("XAUTHORITY");
    env_.remove("QT_QPA_PLATFORM");
    const QString program = install_offline_copy(home.path());
    ASSERT_FALSE(program.isEmpty());
    QProcess app;
    app.setProcessEnvironment(env_);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(program, QStringList());
    ASSERT_TRUE(app.waitForStarted(10000));

    const unsigned long window = find_window(app.processId(), 20000);
    ASSERT_NE(window, 0u) << "state " << app.state() << ", windows of the process: "
                          << run("xdotool", {"search", "--pid", QString::number(app.processId())}).toStdString()
                          << "\n" << app.readAll().toStdString();

    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", QString::number(window)});
    const auto value = [&](const char* key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString("^%1=(\\d+)$").arg(key), QRegularExpression::MultilineOption).match(geometry);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    EXPECT_EQ(value("X"), screen.x) << geometry.toStdString();
    EXPECT_EQ(value("WIDTH"), screen.width) << geometry.toStdString();
    // The height follows the font: room for the menu and the lines, within the form's limits.
    const int height = value("HEIGHT");
    EXPECT_GE(height, 100) << geometry.toStdString();
    EXPECT_LE(height, 400) << geometry.toStdString();
    EXPECT_EQ(value("Y") + height - 1, screen.bottom) << geometry.toStdString();

    // The web login's browser is not part of the start: it is loaded when that dialog opens.
    QFile maps(QString("/proc/%1/maps").arg(app.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt5Widgets"));
    EXPECT_FALSE(mapped.contains("libQt5WebEngine"));
    EXPECT_FALSE(mapped.contains("lanyin_webengine"));

    ASSERT_TRUE(send_wm_delete_window(x.display().toUtf8().constData(), window));
    ASSERT_TRUE(app.waitForFinished(15000));
    const QString output = QString::fromUtf8(app.readAll());
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("after app.exec(), ret:0")) << output.toStdString();

    QFile log(data_home + "/lanyin/log/vostel-subtitle.log");
    if (data.log_file_expected) {
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
        EXPECT_TRUE(log.readAll().contains("after app.exec(), ret:0"));
    } else {
        EXPECT_FALSE(log.exists());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens_and_data_folders, Startup_smoke,
    ::testing::Combine(
        ::testing::Values(Screen_case{"wide_screen", "1920x1080x24", 60, 1800, 1069},
                          // The strip does not fit at 1800 pixels: 5 pixels stay free on each side.
                          Screen_case{"narrow_screen", "1366x768x24", 5, 1356, 757}),
        ::testing::Values(
            Data_case{"fresh", [](const QString& home) { return home + "/data"; }, true},
            Data_case{"damaged_settings",
                      [](const QString& home) {
                          QDir(home).mkpath("data/lanyin/settings");
                          QFile f(home + "/data/lanyin/settings/mainwindow.ini");
                          if (f.open(QIODevice::WriteOnly))
                              f.write(QByteArray("\x00\xff[audio_worker_thr\ntoken=@Variant(\\0\n\x01", 40));
                          return home + "/data";
                      },
                      true},
            // The data folder cannot be created: its parent is a file.
            Data_case{"unusable_data_folder",
                      [](const QString& home) {
                          QFile f(home + "/file");
                          if (f.open(QIODevice::WriteOnly))
                              f.write("x");
                          return home + "/file/data";
                      },
                      false})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
