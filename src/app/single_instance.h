#pragma once
// One running program per data folder. Two programs on the same settings and history files would
// each write them at exit, and the last one to write would drop the other's sentences; so a second
// start asks the running program to come to the front and ends.
//
// The running program listens on a local socket in the user's runtime folder. A start first
// tries to reach that socket: an answer means a program is running; no answer (nothing there, or
// a socket left by a program that crashed) means this start becomes the running program.
//
// A start with an action on its command line (lanyin --screenshot) hands the action over the same
// way: one request line, one answer line once the running program has taken it (command_line.h).
#include "app/command_line.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class Single_instance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        // This start is the running program now (or could not tell and runs anyway).
        first,
        // Another program runs on the same data folder and took the request (came to the front,
        // or does the action).
        raised_other,
        // Another program runs on the same data folder but did not answer.
        other_not_answering,
    };

    // `runtime_dir` holds the socket; `data_dir` is the folder the program keeps its files in.
    Single_instance(const QString& runtime_dir, const QString& data_dir, QObject* parent = nullptr);
    ~Single_instance() override;

    // Decides this start's role; call once, before any window exists. A running program gets
    // `action`.
    Role claim(Cli_action action = Cli_action::start);

    // The socket the running program listens on (one per data folder).
    QString socket_path() const { return socket_path_; }

signals:
    // A later start handed over its action; a plain start (Cli_action::start) asks for the
    // windows to come to the front.
    void action_requested(Cli_action action);

private:
    bool ask_running(Cli_action action, Role& role);
    void listen();
    void serve(QLocalSocket* peer);

    QString runtime_dir_;
    QString socket_path_;
    QLocalServer* server_ = nullptr;
};
