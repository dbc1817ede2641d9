// The handler only writes the signal's number into a socket pair (all a signal handler may
// safely do); the event loop watches the other end and turns the byte into a Qt signal.
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is read by the event loop, [1] written by the handler; -1 while no object exists.
int socket_pair[2] = {-1, -1};

extern "C" void on_termination_signal(int signal_number)
{
    const int saved_errno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    // Non-blocking: with a full buffer the byte is dropped, and an earlier one is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(socket_pair[1], &byte, 1);
    errno = saved_errno;
}

// What each signal did before; a signal the program was started with ignored (SIGHUP under
// nohup, SIGINT in a background job of a plain shell) stays ignored.
struct sigaction previous[std::size(handled)];

void install()
{
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        ::sigaction(handled[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN)
            ::sigaction(handled[i], &action, nullptr);
    }
}

void restore()
{
    for (std::size_t i = 0; i < std::size(handled); ++i)
        ::sigaction(handled[i], &previous[i], nullptr);
}

}  // namespace

Termination_signals::Termination_signals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, socket_pair) != 0) {
        std::perror("termination signals: socketpair");
        socket_pair[0] = socket_pair[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(socket_pair[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &Termination_signals::readable);
    install();
}

Termination_signals::~Termination_signals()
{
    if (socket_pair[0] < 0)
        return;
    restore();
    delete notifier_;
    ::close(socket_pair[0]);
    ::close(socket_pair[1]);
    socket_pair[0] = socket_pair[1] = -1;
}

void Termination_signals::readable()
{
    unsigned char byte = 0;
    int first = 0;
    while (::read(socket_pair[0], &byte, 1) == 1)
        if (first == 0)
            first = byte;
    if (first == 0 || emitted_)
        return;
    emitted_ = true;
    restore();
    emit received(first);
}
