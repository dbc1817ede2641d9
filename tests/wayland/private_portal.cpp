#include "private_portal.h"

#include "wait_for.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <atomic>

namespace {

// Numbers the connection names, so two buses alive at once (the first gets "private-bus-1", the
// next "private-bus-2") never share one named Qt connection.
std::atomic<int> connection_count{0};

}  // namespace

Private_bus::Private_bus()
    : connection_name_(QStringLiteral("private-bus-%1").arg(++connection_count))
{
}

Private_bus::~Private_bus()
{
    QDBusConnection::disconnectFromBus(connection_name_);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // A process that ignores terminate for 3 s is killed, and the final wait lets it be reaped
        // before the QProcess goes away.
        if (!daemon_.waitForFinished(3000))
            daemon_.kill();
        daemon_.waitForFinished(1000);
    }
}

bool Private_bus::start()
{
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as this QProcess's own child so it can be stopped, and
    // --print-address=1 writes the address to stdout, where it is read below.
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(3000)) {
        error_ = QStringLiteral("dbus-daemon does not start: ") + daemon_.errorString();
        return false;
    }
    // Polls for up to 5 s until a whole line is available, since a bare started process may not
    // have printed yet.
    if (!wait_for([this] { return daemon_.canReadLine(); }, 5000)) {
        error_ = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    // Trimming drops the newline the daemon ends the address with.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QDBusConnection bus = QDBusConnection::connectToBus(address_, connection_name_);
    if (!bus.isConnected()) {
        error_ = QStringLiteral("cannot connect to ") + address_ + QStringLiteral(": ") + bus.lastError().message();
        return false;
    }
    return true;
}

QDBusConnection Private_bus::connection() const
{
    // Looks up the connection opened in start() by its name; before start() succeeds, it is not
    // connected.
    return QDBusConnection(connection_name_);
}

Stand_in_portal::~Stand_in_portal()
{
    stop();
}

bool Stand_in_portal::start(const Private_bus& bus, const QString& answer)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's session bus is then the private bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(LANYIN_STAND_IN_PORTAL),
                   {QStringLiteral("--answer"), answer, QStringLiteral("--log"), dir_.filePath(QStringLiteral("calls"))});
    if (!process_.waitForStarted(3000))
        return false;
    QDBusConnection connection = bus.connection();
    // A started process has not yet registered; owning the name is the sign it can take calls. A
    // failed name query counts as not registered.
    return wait_for([&] {
        return connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")).value();
    });
}

void Stand_in_portal::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // As for the daemon: terminate, kill after 3 s, then reap.
    if (!process_.waitForFinished(3000))
        process_.kill();
    process_.waitForFinished(1000);
}

QStringList Stand_in_portal::calls() const
{
    QFile log(dir_.filePath(QStringLiteral("calls")));
    // Before the first call, no log exists, which gives an empty list.
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Skipping empty parts keeps the final newline from adding an empty entry.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
