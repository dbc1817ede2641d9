#pragma once
// An audio client on one PulseAudio source. The server delivers captured fragments on the
// connection's event thread into a bounded packet queue and the ready callback tells the reader;
// the capture coroutine then empties the queue through the Audio_client calls, so capture needs
// no thread of the worker's own and never polls.
#include "platform/audio_device.h"
#include "platform/linux/packet_queue.h"
#include "platform/linux/pulse_connection.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform::pulse {

struct Endpoint {
    std::string source;  // the source that is recorded
    // The source is the monitor of the default sink; capture then runs only in loopback.
    bool render = false;
    std::uint32_t sink_index = PA_INVALID_INDEX;  // that sink
};

class Pulse_client : public Audio_client {
public:
    Pulse_client(std::unique_ptr<Connection> connection, Endpoint endpoint, const pa_sample_spec& source_spec);
    ~Pulse_client() override;

    long get_device_period(std::int64_t& period) override;
    long get_mix_format(Wave_format& format) override;
    long initialize(bool loopback, const Wave_format& format) override;
    void set_ready_callback(std::function<void()> ready) override;
    void set_ready_frames(std::uint32_t frames) override { ready_frames_ = frames ? frames : 1; }
    long start() override;
    long stop() override;
    long get_next_packet_size(std::uint32_t& frames) override;
    long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) override;
    long release_buffer(std::uint32_t frames) override;

    // Frames lost because the reader fell behind the queue's bound.
    std::uint64_t dropped_frames() const { return queue_.dropped_frames(); }
    // When the server handed over the packet of the last get_buffer(), for latency measurements.
    std::chrono::steady_clock::time_point handed_over() const { return current_.handed_over; }

private:
    long watch_sink();
    long cork(bool paused);
    static void on_state(pa_stream* s, void* self);
    static void on_read(pa_stream* s, std::size_t bytes, void* self);
    static void on_sink_event(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* self);

    std::unique_ptr<Connection> connection_;
    const Endpoint endpoint_;
    const pa_sample_spec source_spec_;
    pa_sample_spec spec_{};
    pa_stream* stream_ = nullptr;
    bool loopback_ = false;
    // Loopback hands out nothing while the sink plays nothing, as a render endpoint does;
    // the monitor of an idle sink would otherwise deliver zeros forever.
    std::atomic<bool> sink_playing_{false};
    std::atomic<long> failure_{0};
    // Event thread (set under the lock).
    std::function<void()> ready_;
    std::atomic<std::uint32_t> ready_frames_{1};
    Packet_queue queue_;
    Packet current_;
};

}  // namespace platform::pulse
