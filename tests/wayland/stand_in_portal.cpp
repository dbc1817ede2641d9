// A stand-in for the desktop portal's screenshot interface, on whatever session bus
// DBUS_SESSION_BUS_ADDRESS names (the tests give it a private one). It owns
// org.freedesktop.portal.Desktop and answers each Screenshot call as told:
//
//   stand_in_portal --answer picture:FILE   the picture FILE, without and with the dialog
//                   --answer dialog-only:FILE  refuses without the dialog, FILE with it
//                   --answer refuse         refuses every request
//                   --answer cancel         the user closes the dialog
//                   --answer silence        never answers
//                   --answer shot-by:PROGRAM  runs "PROGRAM FILE" for every request and answers with
//                                           the picture it wrote (a compositor's own screenshot
//                                           tool, for tries on a desktop without a real portal)
//                   [--log FILE]            one line per call: "Screenshot interactive=0|1 TOKEN",
//                                           "Close PATH"
//
// Like the real portal it makes the request object at the path the handle token names and sends
// Response to the caller only.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

const QString k_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString k_path = QStringLiteral("/org/freedesktop/portal/desktop");

struct Behaviour {
    QString answer;  // picture, dialog-only, refuse, cancel, silence
    QString file;
    QString log_path;
};

void log_line(const Behaviour& behaviour, const QString& line)
{
    if (behaviour.log_path.isEmpty())
        return;
    QFile log(behaviour.log_path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((line + QLatin1Char('\n')).toUtf8());
}

// One request object: answers Close like the portal's.
class Request : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    Request(const Behaviour& behaviour, QString path, QObject* parent)
        : QObject(parent), behaviour_(behaviour), path_(std::move(path))
    {
    }

public slots:
    void Close()
    {
        log_line(behaviour_, QStringLiteral("Close ") + path_);
        QDBusConnection::sessionBus().unregisterObject(path_);
        deleteLater();
    }

private:
    const Behaviour& behaviour_;
    QString path_;
};

class Screenshot_portal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    explicit Screenshot_portal(Behaviour behaviour) : behaviour_(std::move(behaviour)) {}
    uint version() const { return 2; }

public slots:
    QDBusObjectPath Screenshot(const QString& /*parent_window*/, const QVariantMap& options)
    {
        const QString token = options.value(QStringLiteral("handle_token"), QStringLiteral("t")).toString();
        const bool interactive = options.value(QStringLiteral("interactive")).toBool();
        log_line(behaviour_, QStringLiteral("Screenshot interactive=%1 %2").arg(interactive ? 1 : 0).arg(token));

        QString sender = message().service();
        const QString caller = sender;
        sender.remove(0, 1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = k_path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
        auto* request = new Request(behaviour_, path, this);
        QDBusConnection::sessionBus().registerObject(path, request, QDBusConnection::ExportAllSlots);

        uint response = 2;
        QVariantMap results;
        const QString& answer = behaviour_.answer;
        if (answer == QLatin1String("silence"))
            return QDBusObjectPath(path);
        if (answer == QLatin1String("cancel")) {
            response = 1;
        } else if (answer == QLatin1String("shot-by")) {
            const QString file = QDir::temp().filePath(QStringLiteral("stand-in-portal-%1.png").arg(token));
            if (QProcess::execute(behaviour_.file, {file}) == 0) {
                response = 0;
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(file).toString());
            }
        } else if (answer == QLatin1String("picture") || (answer == QLatin1String("dialog-only") && interactive)) {
            response = 0;
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(behaviour_.file).toString());
        }
        // After the method's reply, as the real portal answers.
        QTimer::singleShot(20, this, [caller, path, response, results] {
            QDBusMessage signal = QDBusMessage::createTargetedSignal(caller, path, QStringLiteral("org.freedesktop.portal.Request"),
                                                                     QStringLiteral("Response"));
            signal << response << results;
            QDBusConnection::sessionBus().send(signal);
            QDBusConnection::sessionBus().unregisterObject(path);
        });
        return QDBusObjectPath(path);
    }

private:
    Behaviour behaviour_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Behaviour behaviour;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--answer")) {
            const QString value = args[i + 1];
            const int colon = value.indexOf(QLatin1Char(':'));
            behaviour.answer = colon < 0 ? value : value.left(colon);
            behaviour.file = colon < 0 ? QString() : value.mid(colon + 1);
        } else if (args[i] == QLatin1String("--log")) {
            behaviour.log_path = args[i + 1];
        }
    }
    const QStringList known = {"picture", "dialog-only", "refuse", "cancel", "silence", "shot-by"};
    if (!known.contains(behaviour.answer)) {
        std::fprintf(stderr, "usage: stand_in_portal --answer picture:FILE|dialog-only:FILE|refuse|cancel|silence|shot-by:PROGRAM [--log FILE]\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Screenshot_portal portal(behaviour);
    if (!bus.registerObject(k_path, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(k_service)) {
        std::fprintf(stderr, "stand_in_portal: cannot own %s: %s\n", qPrintable(k_service), qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "stand_in_portal.moc"
