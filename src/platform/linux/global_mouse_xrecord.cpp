#include "platform/linux/global_mouse_xrecord.h"

#include <QMetaObject>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

// The X headers define macros (None, Bool, Status...) that clash with Qt's: they come last.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace platform {

namespace {

Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

void intercept(XPointer self, XRecordInterceptData* data)
{
    // data_len counts 4-byte units; a device event is one 32-byte wire event.
    if (data->category == XRecordFromServer && data->data && data->data_len * 4 >= sizeof(xEvent)) {
        const auto* ev = reinterpret_cast<const xEvent*>(data->data);
        reinterpret_cast<Xrecord_global_mouse*>(self)->on_device_event(
            ev->u.u.type & 0x7f, ev->u.u.detail,
            QPoint(ev->u.keyButtonPointer.rootX, ev->u.keyButtonPointer.rootY));
    }
    XRecordFreeData(data);
}

bool is_wayland_session()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

}  // namespace

Xrecord_global_mouse::~Xrecord_global_mouse()
{
    stop();
}

QString Xrecord_global_mouse::start()
{
    if (is_started())
        return {};
    // Under Wayland the X server only sees the programs that run through its compatibility
    // layer, so a drag in any other program would go unnoticed.
    if (is_wayland_session())
        return QStringLiteral("the desktop session is Wayland, which shows no program the input of others");

    control_ = XOpenDisplay(nullptr);
    data_ = XOpenDisplay(nullptr);
    if (!control_ || !data_) {
        close_connections();
        return QStringLiteral("cannot connect to the X server (DISPLAY=%1)").arg(qEnvironmentVariable("DISPLAY"));
    }
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(dpy(control_), &major, &minor)) {
        close_connections();
        return QStringLiteral("the X server has no RECORD extension");
    }

    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        close_connections();
        return QStringLiteral("out of memory");
    }
    range->device_events.first = ButtonPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(dpy(control_), 0, &clients, 1, &range, 1);
    XFree(range);
    // The recording connection must know the context before it enables it.
    XSync(dpy(control_), False);
    if (!context_) {
        close_connections();
        return QStringLiteral("the X server refused a recording context");
    }
    if (pipe2(wake_, O_CLOEXEC) != 0) {
        close_connections();
        return QStringLiteral("cannot create a pipe: %1").arg(qt_error_string(errno));
    }
    if (!XRecordEnableContextAsync(dpy(data_), context_, &intercept, reinterpret_cast<XPointer>(this))) {
        close_connections();
        return QStringLiteral("the X server refused to start recording");
    }
    last_was_motion_ = false;
    thread_ = std::thread([this] { record(); });
    return {};
}

void Xrecord_global_mouse::stop()
{
    if (!is_started())
        return;
    const char wake = 1;
    while (write(wake_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    close_connections();
}

void Xrecord_global_mouse::record()
{
    Display* data = dpy(data_);
    const int x_fd = ConnectionNumber(data);
    for (;;) {
        // Replies already read into the connection's buffer would not wake select().
        XRecordProcessReplies(data);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(x_fd, &readable);
        FD_SET(wake_[0], &readable);
        const int n = select(std::max(x_fd, wake_[0]) + 1, &readable, nullptr, nullptr, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || FD_ISSET(wake_[0], &readable))
            return;
    }
}

void Xrecord_global_mouse::close_connections()
{
    if (control_ && context_) {
        XRecordDisableContext(dpy(control_), context_);
        XRecordFreeContext(dpy(control_), context_);
        XSync(dpy(control_), False);
    }
    context_ = 0;
    if (data_)
        XCloseDisplay(dpy(data_));
    if (control_)
        XCloseDisplay(dpy(control_));
    data_ = control_ = nullptr;
    for (int& fd : wake_) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void Xrecord_global_mouse::on_device_event(int type, int button, QPoint root_point)
{
    // Posted, not called: this runs on the recording thread. Posted calls to an object that has
    // since been destroyed are dropped by Qt.
    const auto post = [this](void (Global_mouse::*signal)(QPoint), QPoint p) {
        QMetaObject::invokeMethod(this, [this, signal, p] { emit(this->*signal)(p); }, Qt::QueuedConnection);
    };
    if (type == MotionNotify) {
        // The receiver only needs to know that the pointer moved since the last button event.
        if (!last_was_motion_)
            post(&Global_mouse::mouse_moved, root_point);
        last_was_motion_ = true;
        return;
    }
    if (button != Button1)
        return;
    last_was_motion_ = false;
    if (type == ButtonPress)
        post(&Global_mouse::left_button_pressed, root_point);
    else if (type == ButtonRelease)
        post(&Global_mouse::left_button_released, root_point);
}

std::unique_ptr<Global_mouse> desktop_global_mouse()
{
    return std::make_unique<Xrecord_global_mouse>();
}

}  // namespace platform
