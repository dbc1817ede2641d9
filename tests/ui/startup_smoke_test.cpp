// Starts the real program on the test X server, closes its window as a window manager would and
// checks that it exits cleanly and says so in its log.
#include "x11_delete_window.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The visible window of process `pid` titled 岚音同传, or 0 after `timeout_ms`.
unsigned long find_window(qint64 pid, int timeout_ms)
{
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        const QString out = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                            "岚音同传"});
        if (!out.isEmpty())
            return out.split('\n').first().toULong();
        QThread::msleep(100);
    }
    return 0;
}

struct Start_case {
    const char* name;
    // Prepares the home folder; returns the data folder the program will use.
    std::function<QString(const QString& home)> prepare;
    bool log_file_expected;
};

class Startup_smoke : public ::testing::TestWithParam<Start_case> {};

TEST_P(Startup_smoke, starts_shows_the_strip_and_exits_cleanly_when_closed)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (DISPLAY)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data_home = GetParam().prepare(home.path());

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", data_home);
    env.remove("QT_QPA_PLATFORM");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QString(LANYIN_BINARY), QStringList());
    ASSERT_TRUE(app.waitForStarted(10000));

    const unsigned long window = find_window(app.processId(), 15000);
    ASSERT_NE(window, 0u) << app.readAll().toStdString();

    // Centred, its bottom edge 10 pixels above the bottom of the screen (no panels here).
    const QStringList screen = run("xdotool", {"getdisplaygeometry"}).split(' ');
    ASSERT_EQ(screen.size(), 2);
    const int sw = screen[0].toInt(), sh = screen[1].toInt();
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", QString::number(window)});
    const int w = sw > 1800 ? 1800 : sw - 10;
    EXPECT_TRUE(geometry.contains(QString("X=%1\n").arg((sw - w) / 2))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QString("Y=%1\n").arg(sh - 180 - 10))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QString("WIDTH=%1\n").arg(w))) << geometry.toStdString();

    ASSERT_TRUE(send_wm_delete_window(window));
    ASSERT_TRUE(app.waitForFinished(15000));
    const QString output = QString::fromUtf8(app.readAll());
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("after app.exec(), ret:0")) << output.toStdString();

    QFile log(data_home + "/lanyin/log/vostel-subtitle.log");
    if (GetParam().log_file_expected) {
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
        EXPECT_TRUE(log.readAll().contains("after app.exec(), ret:0"));
    } else {
        EXPECT_FALSE(log.exists());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data_folders, Startup_smoke,
    ::testing::Values(
        Start_case{"fresh", [](const QString& home) { return home + "/data"; }, true},
        Start_case{"damaged_settings",
                   [](const QString& home) {
                       QDir(home).mkpath("data/lanyin/settings");
                       QFile f(home + "/data/lanyin/settings/mainwindow.ini");
                       if (f.open(QIODevice::WriteOnly))
                           f.write(QByteArray("\x00\xff[audio_worker_thr\ntoken=@Variant(\\0\n\x01", 40));
                       return home + "/data";
                   },
                   true},
        // The data folder cannot be created: its parent is a file.
        Start_case{"unusable_data_folder",
                   [](const QString& home) {
                       QFile f(home + "/file");
                       if (f.open(QIODevice::WriteOnly))
                           f.write("x");
                       return home + "/file/data";
                   },
                   false}),
    [](const ::testing::TestParamInfo<Start_case>& info) { return std::string(info.param.name); });

}  // namespace
