// One program per data folder, checked on the real program under a private X server: a second
// start brings the running strip to the front and ends with status 0, and a socket left by a
// program that was killed does not stop the next start.
#include "real_program.h"
#include "x11_delete_window.h"
#include "x11_stacking.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Each test gets its own X server, temporary home and runtime folder. Members are built in
// declaration order, so the X server exists before SetUp reads its display name, and QTemporaryDir
// deletes the home when the test ends.
class Single_instance_program : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_FALSE(x_.display().isEmpty());
        ASSERT_TRUE(home_.isValid());
        runtime_dir_ = home_.path() + "/run";
        ASSERT_TRUE(QDir().mkpath(runtime_dir_));
        // Only the owner may use the runtime folder, as the XDG base directory rules require of
        // XDG_RUNTIME_DIR. The program's socket appears here, which is where sockets() looks.
        QFile::setPermissions(runtime_dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_.insert("DISPLAY", x_.display());
        env_.insert("HOME", home_.path());
        env_.insert("XDG_DATA_HOME", home_.path() + "/data");
        env_.insert("XDG_RUNTIME_DIR", runtime_dir_);
        // Both are dropped so that settings inherited from the test run cannot point the program
        // at another authority file or another Qt platform. With DISPLAY set, the program goes to
        // the private server.
        env_.remove("XAUTHORITY");
        env_.remove("QT_QPA_PLATFORM");
        program_ = install_offline_copy(home_.path());
        ASSERT_FALSE(program_.isEmpty());
    }

    void start(QProcess& p)
    {
        p.setProcessEnvironment(env_);
        // Merged channels let one readAll() give stdout and stderr together, for the failure
        // messages.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program_, QStringList());
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Starts the program once more and expects it to end at once with status 0, without a window.
    void start_second_and_expect_it_to_end(const char* what)
    {
        SCOPED_TRACE(what);
        QProcess second;
        start(second);
        // A second start that is still running after 15 s means it did not hand over to the first
        // one and end.
        ASSERT_TRUE(second.waitForFinished(15000)) << "the second start is still running";
        const std::string output = second.readAll().toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(second.exitCode(), 0) << output;
        EXPECT_EQ(strip_windows().size(), 1) << "one strip on the screen";
    }

    QStringList strip_windows()
    {
        const QString out = run_tool(env_, "xdotool", {"search", "--onlyvisible", "--name", "岚音同传"});
        // QString::split on an empty string yields one empty entry, so "no window found" is mapped
        // to an empty list here.
        return out.isEmpty() ? QStringList() : out.split('\n');
    }

    // Sockets are neither files nor folders to QDir, so the System filter is what makes them
    // listed at all.
    QStringList sockets() { return QDir(runtime_dir_).entryList({"lanyin-*.socket"}, QDir::System); }

    QString log_text()
    {
        QFile log(home_.path() + "/data/lanyin/log/vostel-subtitle.log");
        // A missing log gives an empty text, so the failure messages can always print it.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    void close_and_expect_clean_exit(QProcess& p, unsigned long window)
    {
        ASSERT_TRUE(send_wm_delete_window(x_.display().toUtf8().constData(), window));
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    Private_x_server x_{"1920x1080x24"};
    QTemporaryDir home_;
    QString runtime_dir_;
    QString program_;
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(Single_instance_program, a_second_start_raises_the_running_strip_and_ends_with_status_0)
{
    QProcess first;
    start(first);
    const unsigned long strip = find_strip_window(env_, first.processId(), 20000);
    ASSERT_NE(strip, 0u) << first.readAll().toStdString() << "\nlog:\n" << log_text().toStdString();
    ASSERT_EQ(sockets().size(), 1);

    // Another program's window over the strip.
    const QString geometry = run_tool(env_, "xdotool", {"getwindowgeometry", "--shell", QString::number(strip)});
    // xdotool --shell prints lines such as "X=60". The multiline anchors pick out one key, and a
    // missing key gives toInt() of an empty capture, which is 0.
    const auto value = [&](const char* key) {
        return QRegularExpression(QString("^%1=(\\d+)$").arg(key), QRegularExpression::MultilineOption)
            .match(geometry)
            .captured(1)
            .toInt();
    };
    const QByteArray display = x_.display().toUtf8();
    X11_cover_window cover(display.constData(), value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    // The cover must start above the strip, so that the later check shows the second start changed
    // the order.
    ASSERT_TRUE(x11_is_above(display.constData(), cover.id(), strip));

    start_second_and_expect_it_to_end("while the first runs");
    // The running program answered before the second one ended; the X server may still be busy.
    bool above = false;
    // Polls for up to 50 × 100 ms, about 5 s.
    for (int i = 0; i < 50 && !above; ++i) {
        above = x11_is_above(display.constData(), strip, cover.id());
        if (!above)
            QThread::msleep(100);
    }
    EXPECT_TRUE(above) << "the strip is not above the covering window";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(log_text().contains("already running; brought its windows to the front")) << log_text().toStdString();

    close_and_expect_clean_exit(first, strip);
}

TEST_F(Single_instance_program, a_socket_left_by_a_killed_program_does_not_stop_the_next_start)
{
    QProcess crashed;
    start(crashed);
    ASSERT_NE(find_strip_window(env_, crashed.processId(), 20000), 0u)
        << crashed.readAll().toStdString() << "\nlog:\n" << log_text().toStdString();
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));
    ASSERT_EQ(sockets().size(), 1) << "the killed program left its socket";

    QProcess next;
    start(next);
    const unsigned long strip = find_strip_window(env_, next.processId(), 20000);
    ASSERT_NE(strip, 0u) << next.readAll().toStdString() << "\nlog:\n" << log_text().toStdString();
    // The new program listens on the same socket: a further start reaches it.
    start_second_and_expect_it_to_end("after the restart");
    EXPECT_EQ(next.state(), QProcess::Running);

    close_and_expect_clean_exit(next, strip);
    // After close_and_expect_clean_exit, no socket may remain.
    EXPECT_TRUE(sockets().isEmpty()) << "the socket is removed at a clean exit";
}

}  // namespace
