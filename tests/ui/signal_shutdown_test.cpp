// Ending the real program with a signal, as a desktop logout, `systemctl --user stop` or `kill`
// does. The program logs in against the local service through its windows, runs a task that
// receives sentences, and gets SIGTERM; it must shut down as when its window is closed: the task
// stops, the settings and the history are written, the exit line is logged and the status is 0.
// Its data folder and files are private to the user.
#include "app/application.h"
#include "test_desktop.h"
#include "gui/hub/aggregate_form.h"
#include "core/history/subtitle_history.h"
#include "local_service.h"
#include "offline_services.h"
#include "platform/fake/audio_fake.h"
#include "platform/fake/secret_store_fake.h"
#include "ui_subtitle_window.h"
#include "wait_for.h"
#include "gui/strip/window1.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Where to click, relative to the window holding each widget. Taken from a strip and hub built
// in this process on the same X server, style and fonts, so the forms' layout decides, not
// numbers written here.
struct Spots {
    QPoint strip_login;   // the strip's 用户登录与设置 button
    QPoint strip_toggle;  // the strip's start button
    QPoint phone, get_code, code, login;  // on the hub's login page
};

QPoint centre_in_window(QWidget* widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

Spots measure_spots()
{
    point_services_at_closed_port();
    QTemporaryDir data;
    Spots spots;
    {
        Application probe(test_desktop(std::make_shared<platform::Fake_audio_system>(), std::make_shared<platform::Fake_secret_store>(false)), data.path());
        probe.strip().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&probe.strip()));
        probe.show_hub();
        EXPECT_TRUE(QTest::qWaitForWindowExposed((&probe.hub())));
        auto on_hub = [&](const char* name) {
            QWidget* widget = (&probe.hub())->findChild<QWidget*>(name);
            EXPECT_NE(widget, nullptr) << name;
            return widget ? centre_in_window(widget) : QPoint();
        };
        spots = {centre_in_window(probe.strip().ui->btn_login_and_settting_), centre_in_window(probe.strip().ui->toggle_btn),
                 on_hub("edit_phone"), on_hub("btn_get_auth_code_"), on_hub("edit_auth_code"), on_hub("btn_login_")};
        (&probe.hub())->hide();
    }
    global::reset_global_conf();
    return spots;
}

unsigned mode_of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 07777;
    return st.st_mode & 07777;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList visible_windows(qint64 pid)
{
    return run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "岚音同传"})
        .split('\n', Qt::SkipEmptyParts);
}

void click(const QString& window, QPoint at)
{
    run("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void type_into(const QString& window, QPoint field, const QString& text)
{
    click(window, field);
    run("xdotool", {"key", "ctrl+a", "BackSpace"});
    run("xdotool", {"type", "--delay", "20", text});
}

class Signal_shutdown : public ::testing::Test {
protected:
    std::size_t count(const std::string& route, const std::string& event = std::string()) const
    {
        std::size_t n = 0;
        for (const auto& r : service_.records())
            n += r.value("route", "") == route && (event.empty() || r.value("event", "") == event);
        return n;
    }

    // The program beside a configuration that points every service at the local one.
    QString install_copy()
    {
        const QString program = home_.path() + "/lanyin";
        if (!QFile::copy(QString(LANYIN_BINARY), program))
            return {};
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(home_.path()).mkpath("settings");
        nlohmann::json conf = {{"ca_file", service_.ca_file()}};
        for (const char* name : {"interpreter", "g_conf_login", "jwt_generate", "update_info", "translator",
                                 "dict_api", "image_trans", "xf_tts_api"}) {
            conf[std::string(name) + "_host"] = service_.host();
            conf[std::string(name) + "_port"] = service_.tls_port();
        }
        conf["log_api_host"] = service_.host();
        conf["log_api_port"] = service_.plain_port();
        QFile file(home_.path() + "/settings/global_conf.json");
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray::fromStdString(conf.dump()));
        return program;
    }

    QTemporaryDir home_;
    Local_service service_{nlohmann::json{
        {"user", {{"id", "u-7"}, {"name", "信号测试"}, {"vip", false}}},
        {"interpretation",
         {{"results",
           {{{"after_ms", 300},
             {"send", {{"rc", 0}, {"target", {{{"text", "第一句。"}, {"trans", "First."}, {"is_final", true}}}}}}},
            {{"after_ms", 300},
             {"send", {{"rc", 0}, {"target", {{{"text", "第二句。"}, {"trans", "Second."}, {"is_final", true}}}}}}}}}}}}};
};

TEST_F(Signal_shutdown, sigterm_during_a_task_saves_everything_and_exits_with_status_0)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool";
    const Spots spots = measure_spots();
    const QString program = install_copy();
    ASSERT_FALSE(program.isEmpty());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home_.path());
    env.insert("XDG_DATA_HOME", home_.path() + "/data");
    env.remove("QT_QPA_PLATFORM");
    // No secret store: the token stays in the settings file, where the test can see it.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(program, QStringList());
    ASSERT_TRUE(app.waitForStarted(10000));
    const qint64 pid = app.processId();

    QStringList windows;
    ASSERT_TRUE(wait_for([&] { return (windows = visible_windows(pid)).size() == 1; }, 20000));
    const QString strip = windows.front();

    // Log in from the strip's user button with the phone code, as a user would.
    click(strip, spots.strip_login);
    QString hub;
    ASSERT_TRUE(wait_for(
        [&] {
            for (const QString& w : visible_windows(pid))
                if (w != strip)
                    hub = w;
            return !hub.isEmpty();
        },
        10000));
    QTest::qWait(300);  // the page is laid out and takes input
    type_into(hub, spots.phone, "13800138000");
    click(hub, spots.get_code);
    ASSERT_TRUE(wait_for([&] { return count("send_sms_code") == 1; }, 10000));
    // The code's id reaches the program a moment after the service saw the request; until then
    // the login is refused on the spot (and the code field emptied), so it is simply tried again.
    for (int attempt = 0; attempt < 20 && count("login") == 0; ++attempt) {
        type_into(hub, spots.code, "123456");
        click(hub, spots.login);
        wait_for([&] { return count("login") > 0; }, 1000);
    }
    ASSERT_EQ(count("login"), 1u);
    const QString settings_file = home_.path() + "/data/lanyin/settings/mainwindow.ini";
    auto stored_token = [&] {
        return QSettings(settings_file, QSettings::IniFormat).value("audio_worker_thr/token").toString();
    };
    // Written at once, not only at exit.
    ASSERT_TRUE(wait_for([&] { return !stored_token().isEmpty(); }, 10000));

    // A task that receives two sentences.
    click(strip, spots.strip_toggle);
    ASSERT_TRUE(wait_for([&] { return count("interpretation", "sent") == 2; }, 15000)) << app.readAll().toStdString();
    QTest::qWait(1000);  // the sentences travel from the worker to the windows

    const QDateTime before_signal = QDateTime::currentDateTime().addMSecs(-10);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(20000));
    const std::string output = app.readAll().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(app.exitCode(), 0) << output;
    EXPECT_NE(output.find("signal 15, shutting down"), std::string::npos) << output;

    const QString data = home_.path() + "/data/lanyin";
    QFile log(data + "/log/vostel-subtitle.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("after app.exec(), ret:0"));

    // The task was stopped: its connection ended.
    EXPECT_TRUE(wait_for([&] { return count("interpretation", "end") == 1; }, 5000));

    // The settings were written again by the shut-down, with the login in them.
    EXPECT_GE(QFileInfo(settings_file).lastModified(), before_signal);
    EXPECT_FALSE(stored_token().isEmpty());
    EXPECT_EQ(QSettings(settings_file, QSettings::IniFormat).value("audio_worker_thr/user_name").toString(),
              "信号测试");

    QFile history(sub_history_file_path(data));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QByteArray json = history.readAll();
    // Both sentences, each with the local time it was finished.
    const QRegularExpression both("\\{\"text\":\"第一句。\",\"time\":\"\\d\\d:\\d\\d:\\d\\d\",\"trans\":\"First.\"\\},"
                                  "\\{\"text\":\"第二句。\",\"time\":\"\\d\\d:\\d\\d:\\d\\d\",\"trans\":\"Second.\"\\}");
    EXPECT_TRUE(both.match(QString::fromUtf8(json)).hasMatch()) << json.toStdString();

    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(log.fileName()), 0600u);
    EXPECT_EQ(mode_of(history.fileName()), 0600u);
    EXPECT_EQ(mode_of(settings_file), 0600u);
}

}  // namespace
