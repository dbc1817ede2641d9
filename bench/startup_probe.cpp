// Starts a program and reports when its first window appears on the X server: the time from the
// start (fork and exec) to the map of its first top-level window of a real size, as the screen
// shows it without a window manager. The program is left running.
//   usage: startup_probe TIMEOUT_SECONDS PROGRAM [ARGS...]
//   prints: pid=<pid> visible_ms=<milliseconds>      (exit 0; 1 on time-out or early end)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long window_pid(Display* display, Window window)
{
    static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// A window of the program the user would call its window: not a tooltip or menu (those bypass
// the window manager) and not a one-pixel helper.
bool is_main_window(Display* display, Window window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a))
        return false;
    return !a.override_redirect && a.width >= 64 && a.height >= 32;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TIMEOUT_SECONDS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int timeout_ms = std::atoi(argv[1]) * 1000;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: no X server\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program must not inherit the probe's X connection, nor its standard output: that
        // carries the probe's one result line, and a caller reading it to the end would wait
        // for the program too. The program's output goes to standard error.
        close(ConnectionNumber(display));
        dup2(2, 1);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const auto elapsed_ms = [&] {
        return std::chrono::duration<double, std::milli>(clock::now() - start).count();
    };
    while (elapsed_ms() < timeout_ms) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != MapNotify || e.xmap.event != root)
                continue;
            const double at = elapsed_ms();
            if (window_pid(display, e.xmap.window) == pid && is_main_window(display, e.xmap.window)) {
                std::printf("pid=%d visible_ms=%.1f\n", int(pid), at);
                return 0;
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: %s ended before showing a window\n", argv[2]);
            return 1;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    std::fprintf(stderr, "startup_probe: no window of %s within %s s\n", argv[2], argv[1]);
    std::printf("pid=%d visible_ms=\n", int(pid));
    return 1;
}
