#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <easylogging++.h>

namespace {

// The longest request line a peer may send.
const qint64 k_longest_request = 64;

// How long a start waits for the running program. It answers from its event loop, which may be
// busy for a moment (a modal dialog still runs it).
const int k_connect_ms = 1000;
const int k_answer_ms = 3000;
// A peer that connects and says nothing is dropped after this.
const int k_peer_ms = 5000;

}  // namespace

Single_instance::Single_instance(const QString& runtime_dir, const QString& data_dir, QObject* parent)
    : QObject(parent), runtime_dir_(runtime_dir)
{
    // Socket paths are limited to about a hundred bytes, so the data folder is named by a hash.
    const QByteArray hash = QCryptographicHash::hash(data_dir.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    if (!runtime_dir.isEmpty())
        socket_path_ = runtime_dir + "/lanyin-" + QString::fromLatin1(hash) + ".socket";
}

Single_instance::~Single_instance() = default;

Single_instance::Role Single_instance::claim(Cli_action action)
{
    if (socket_path_.isEmpty()) {
        LOG(ERROR) << "no runtime folder: a second start of the program is not detected";
        return Role::first;
    }
    QDir().mkpath(runtime_dir_);
    // Two starts at the same moment must not both find no socket and both listen: the check and
    // the listen happen under a lock. A lock left by a crashed start is taken over (its process
    // is gone).
    QLockFile lock(socket_path_ + ".lock");
    if (!lock.tryLock(k_connect_ms + k_answer_ms))
        LOG(ERROR) << "start-up lock " << (socket_path_ + ".lock").toStdString() << " not taken, going on without it";
    Role role = Role::first;
    if (ask_running(action, role))
        return role;
    listen();
    return Role::first;
}

bool Single_instance::ask_running(Cli_action action, Role& role)
{
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    if (!socket.waitForConnected(k_connect_ms))
        return false;  // nothing listens: no socket, or one left by a program that crashed
    socket.write(request_line(action));
    role = Role::other_not_answering;
    if (!socket.waitForBytesWritten(k_answer_ms))
        return true;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(k_answer_ms))
            return true;
    }
    const QByteArray answer = answer_line(action);
    if (socket.readLine(answer.size() + 1) == answer)
        role = Role::raised_other;
    return true;
}

void Single_instance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // What is still there belongs to no running program (it did not answer above): a socket left
    // by one that crashed.
    QLocalServer::removeServer(socket_path_);
    if (!server_->listen(socket_path_)) {
        LOG(ERROR) << "single-instance socket " << socket_path_.toStdString() << ": "
                   << server_->errorString().toStdString();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection())
            serve(peer);
    });
}

void Single_instance::serve(QLocalSocket* peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    QTimer::singleShot(k_peer_ms, peer, [peer] { peer->abort(); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > k_longest_request)
                peer->abort();
            return;
        }
        const std::optional<Cli_action> action = action_from_request_line(peer->readLine(k_longest_request + 1));
        if (!action) {
            peer->abort();
            return;
        }
        emit action_requested(*action);
        peer->write(answer_line(*action));
        peer->disconnectFromServer();
    });
}
