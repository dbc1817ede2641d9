/*
 * Starts Xvfb on a free display, installs a copy of the built program whose settings point its
 * services at port 1 on loopback, runs command-line tools in a chosen environment and polls
 * xdotool for the program's visible window. Private_x_server owns the Xvfb process for its
 * lifetime. Its display() stays empty when no display number was read.
 */
#include "real_program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

Private_x_server::Private_x_server(const QString& screen)
{
    // -displayfd picks a free display and reports it once connections are accepted.
    xvfb_.setProgram("Xvfb");
    // -displayfd 1 writes the display number to standard output, read below; -nolisten tcp leaves
    // only local connections.
    xvfb_.setArguments({"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    xvfb_.setStandardErrorFile(QProcess::nullDevice());
    xvfb_.start();
    if (!xvfb_.waitForStarted(5000))
        return;
    QElapsedTimer t;
    t.start();
    // Up to 10 s in 100 ms waits; without a line, display_ stays empty.
    while (!xvfb_.canReadLine() && t.elapsed() < 10000)
        xvfb_.waitForReadyRead(100);
    const QString number = QString::fromUtf8(xvfb_.readLine()).trimmed();
    if (!number.isEmpty())
        display_ = ":" + number;
}

Private_x_server::~Private_x_server()
{
    xvfb_.terminate();
    xvfb_.waitForFinished(5000);
}

QString install_offline_copy(const QString& dir)
{
    const QString program = dir + "/lanyin";
    if (!QFile::copy(QString(LANYIN_BINARY), program))
        return {};
    // Owner-only read, write and execute.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(dir).mkpath("settings");
    QFile conf(dir + "/settings/global_conf.json");
    if (!conf.open(QIODevice::WriteOnly))
        return {};
    // Eight services get host and port pairs; the xf_tts_api pair closes the object.
    QByteArray json = "{";
    for (const char* service : {"interpreter", "log_api", "image_trans", "translator", "dict_api", "jwt_generate",
                                "update_info", "g_conf_login"})
        json += QByteArray("\"") + service + "_host\": \"127.0.0.1\", \"" + service + "_port\": \"1\", ";
    json += "\"xf_tts_api_host\": \"127.0.0.1\", \"xf_tts_api_port\": \"1\"}";
    conf.write(json);
    return program;
}

QString run_tool(const QProcessEnvironment& env, const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

unsigned long find_strip_window(const QProcessEnvironment& env, qint64 pid, int timeout_ms)
{
    // Each round also spends the tool's own run time, so the real wait can exceed timeout_ms; the
    // first listed window is taken.
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        const QString out =
            run_tool(env, "xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "岚音同传"});
        if (!out.isEmpty())
            return out.split('\n').first().toULong();
        QThread::msleep(100);
    }
    return 0;
}
