#pragma once
// A session bus of the test's own (a dbus-daemon it starts) and the stand-in portal on it, so
// the portal client's paths run against a real bus without touching the user's session.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Private_bus {
public:
    Private_bus();
    ~Private_bus();

    // False when no dbus-daemon could be started (`error()` says why).
    bool start();
    QString error() const { return error_; }
    QString address() const { return address_; }
    // The test's own connection to the bus.
    QDBusConnection connection() const;

private:
    QProcess daemon_;
    QString address_;
    QString error_;
    QString connection_name_;
};

class Stand_in_portal {
public:
    ~Stand_in_portal();

    // Starts the stand-in answering `answer` (see stand_in_portal.cpp) and waits until it owns
    // the portal's name.
    bool start(const Private_bus& bus, const QString& answer);
    void stop();
    // The calls it saw, one line each.
    QStringList calls() const;

private:
    QProcess process_;
    QTemporaryDir dir_;
};
