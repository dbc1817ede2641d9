#pragma once
// A private connection to the PulseAudio server (pipewire-pulse serves the same protocol): an
// event thread of its own and a context on it. The server's callbacks run on that thread;
// callers hold the lock while they touch the context and wait for the answers with a
// deadline, so a server that stops answering cannot hang the thread that asked.
#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <string>

namespace platform::pulse {

constexpr int answer_timeout_ms = 3000;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the default server (lock not held). 0, or a PulseAudio error code.
    long connect();
    // Ends the event thread; no callback runs afterwards (lock not held; idempotent).
    void stop();

    pa_context* context() const { return context_; }

    class Lock {
    public:
        explicit Lock(Connection& c) : loop_(c.loop_) { pa_threaded_mainloop_lock(loop_); }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Lock held: waits until `done()` holds, the connection fails or `timeout_ms` passes.
    // 0, or the error code.
    long wait(const std::function<bool()>& done, int timeout_ms = answer_timeout_ms);
    // Lock held: waits for an operation whose callback sets `done`; cancels it on failure so
    // the callback never sees the caller's finished frame.
    long complete(pa_operation* op, const bool& done);
    // Event thread: wakes wait().
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }
    // The context's last error; never 0.
    long last_error() const;

private:
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool running_ = false;
};

struct Server_defaults {
    std::string sink_name;
    std::string source_name;
};

// Lookups on a connected connection (lock not held). 0, or an error code; a name that does not
// exist gives PA_ERR_NOENTITY.
long query_defaults(Connection& c, Server_defaults& out);
long query_sink_monitor(Connection& c, const std::string& sink_name, std::string& monitor,
                        std::uint32_t& sink_index);
long query_source_spec(Connection& c, const std::string& source_name, pa_sample_spec& spec);
// Lock held.
long query_sink_running(Connection& c, std::uint32_t sink_index, bool& running);

}  // namespace platform::pulse
