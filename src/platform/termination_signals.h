#pragma once
// The requests to end the program that come as signals: SIGTERM (the desktop logging out,
// `systemctl --user stop`, a plain `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal went away). Left alone they end the process on the spot, before the settings, the
// history and the exit line are written; through this object they become a Qt signal on the
// thread that created it, and the program shuts down as when its window is closed.
#include <QObject>

class QSocketNotifier;

class Termination_signals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per process. Needs the application object (for its
    // event dispatcher).
    explicit Termination_signals(QObject* parent = nullptr);
    // Puts the default handling back.
    ~Termination_signals() override;

signals:
    // Emitted once, for the first of the signals. From then on the default handling is back, so
    // a second signal while the program shuts down ends it at once.
    void received(int signal_number);

private:
    void readable();

    QSocketNotifier* notifier_ = nullptr;
    bool emitted_ = false;
};
