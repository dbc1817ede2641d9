#pragma once
// Helpers for tests that start the real program: a private X server, a copy of the program whose
// services point at a closed loopback port (its start-up requests never leave the machine), and a
// look for its visible strip.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A virtual X server of a given screen size on a free display, for the lifetime of the object.
class Private_x_server {
public:
    explicit Private_x_server(const QString& screen);
    ~Private_x_server();
    QString display() const { return display_; }

private:
    QProcess xvfb_;
    QString display_;
};

// Copies the program into `dir` with a settings/global_conf.json beside it; returns the copy.
QString install_offline_copy(const QString& dir);

// Runs a helper tool to its end (at most 10 s) and returns its trimmed standard output.
QString run_tool(const QProcessEnvironment& env, const QString& program, const QStringList& args);

// The visible window of process `pid` titled 岚音同传, or 0 after `timeout_ms`.
unsigned long find_strip_window(const QProcessEnvironment& env, qint64 pid, int timeout_ms);
