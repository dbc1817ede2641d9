#include "platform/linux/pulse_connection.h"

#include <easylogging++.h>
#include <pulse/rtclock.h>

namespace platform::pulse {

Connection::Connection()
{
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "lanyin");
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<Connection*>(self)->signal(); }, this);
    running_ = pa_threaded_mainloop_start(loop_) == 0;
}

Connection::~Connection()
{
    stop();
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

void Connection::stop()
{
    if (running_)
        pa_threaded_mainloop_stop(loop_);
    running_ = false;
}

long Connection::connect()
{
    if (!running_)
        return PA_ERR_INTERNAL;
    Lock lock(*this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        const long err = last_error();
        LOG(ERROR) << "pulseaudio connect: " << pa_strerror(int(err));
        return err;
    }
    const long err = wait([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; });
    if (err)
        LOG(ERROR) << "pulseaudio connect: " << pa_strerror(int(err));
    return err;
}

long Connection::wait(const std::function<bool()>& done, int timeout_ms)
{
    struct Deadline {
        Connection* self;
        bool passed;
    } deadline{this, false};
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + pa_usec_t(timeout_ms) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* d) {
            auto* dl = static_cast<Deadline*>(d);
            dl->passed = true;
            dl->self->signal();
        },
        &deadline);

    long result = 0;
    for (;;) {
        if (done())
            break;
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            result = last_error();
            break;
        }
        if (deadline.passed) {
            result = PA_ERR_TIMEOUT;
            break;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    if (timer)
        pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return result;
}

long Connection::complete(pa_operation* op, const bool& done)
{
    if (!op)
        return last_error();
    const long err = wait([&done] { return done; });
    if (err)
        pa_operation_cancel(op);
    pa_operation_unref(op);
    return err;
}

long Connection::last_error() const
{
    const int err = pa_context_errno(context_);
    return err ? err : PA_ERR_UNKNOWN;
}

namespace {

// What an introspection callback hands back to the waiting caller.
template <typename Value>
struct Answer {
    Connection* connection;
    bool done = false;
    bool found = false;
    long error = 0;
    Value value{};

    // Callbacks of list queries: `eol` < 0 is a failure, > 0 the end of the list.
    void list_item(pa_context* c, int eol)
    {
        if (eol < 0)
            error = pa_context_errno(c) ? pa_context_errno(c) : PA_ERR_UNKNOWN;
        if (eol != 0) {
            done = true;
            connection->signal();
        }
    }
    long result(long wait_error) const
    {
        if (wait_error)
            return wait_error;
        if (error)
            return error;
        return found ? 0 : PA_ERR_NOENTITY;
    }
};

}  // namespace

long query_defaults(Connection& c, Server_defaults& out)
{
    Answer<Server_defaults> a{&c};
    Connection::Lock lock(c);
    pa_operation* op = pa_context_get_server_info(
        c.context(),
        [](pa_context*, const pa_server_info* info, void* u) {
            auto* a = static_cast<Answer<Server_defaults>*>(u);
            if (info) {
                a->found = true;
                a->value.sink_name = info->default_sink_name ? info->default_sink_name : "";
                a->value.source_name = info->default_source_name ? info->default_source_name : "";
            }
            a->done = true;
            a->connection->signal();
        },
        &a);
    const long err = a.result(c.complete(op, a.done));
    if (err == 0)
        out = a.value;
    return err;
}

long query_sink_monitor(Connection& c, const std::string& sink_name, std::string& monitor,
                        std::uint32_t& sink_index)
{
    struct Sink {
        std::string monitor;
        std::uint32_t index;
    };
    Answer<Sink> a{&c};
    Connection::Lock lock(c);
    pa_operation* op = pa_context_get_sink_info_by_name(
        c.context(), sink_name.c_str(),
        [](pa_context* ctx, const pa_sink_info* info, int eol, void* u) {
            auto* a = static_cast<Answer<Sink>*>(u);
            if (info && info->monitor_source_name) {
                a->found = true;
                a->value = {info->monitor_source_name, info->index};
            }
            a->list_item(ctx, eol);
        },
        &a);
    const long err = a.result(c.complete(op, a.done));
    if (err == 0) {
        monitor = a.value.monitor;
        sink_index = a.value.index;
    }
    return err;
}

long query_source_spec(Connection& c, const std::string& source_name, pa_sample_spec& spec)
{
    Answer<pa_sample_spec> a{&c};
    Connection::Lock lock(c);
    pa_operation* op = pa_context_get_source_info_by_name(
        c.context(), source_name.c_str(),
        [](pa_context* ctx, const pa_source_info* info, int eol, void* u) {
            auto* a = static_cast<Answer<pa_sample_spec>*>(u);
            if (info) {
                a->found = true;
                a->value = info->sample_spec;
            }
            a->list_item(ctx, eol);
        },
        &a);
    const long err = a.result(c.complete(op, a.done));
    if (err == 0)
        spec = a.value;
    return err;
}

long query_sink_running(Connection& c, std::uint32_t sink_index, bool& running)
{
    Answer<bool> a{&c};
    pa_operation* op = pa_context_get_sink_info_by_index(
        c.context(), sink_index,
        [](pa_context* ctx, const pa_sink_info* info, int eol, void* u) {
            auto* a = static_cast<Answer<bool>*>(u);
            if (info) {
                a->found = true;
                a->value = info->state == PA_SINK_RUNNING;
            }
            a->list_item(ctx, eol);
        },
        &a);
    const long err = a.result(c.complete(op, a.done));
    if (err == 0)
        running = a.value;
    return err;
}

}  // namespace platform::pulse
