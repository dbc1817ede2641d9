#pragma once
// A scripted sound server for tests: a default device whose client hands out the packets a
// test queues, with a chosen mix format, chosen failures and chosen gaps between packets. Like
// the real server it tells its reader, from a thread of its own, when the next packet is ready.
#include "platform/audio_device.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

// What a client refuses when the mode does not fit the endpoint (loopback on a capture device,
// plain capture on a render device).
constexpr long fake_wrong_endpoint_hr = 0x88890003;

struct Fake_packet {
    std::vector<std::int16_t> samples;  // interleaved frames
    bool silent = false;
    // The packet is ready this long after the one before it became ready (or after start()), as
    // a server delivers at its own pace whenever the reader comes; one queued later than that is
    // ready at once.
    std::chrono::milliseconds gap{0};
    // While this packet is the next one, these calls fail with the given code.
    long next_size_hr = 0;
    long get_buffer_hr = 0;
};

struct Fake_audio_script {
    long device_hr = 0;  // result of get_default_device
    Wave_format mix_format = float_mix_format(2, 48000);
    std::int64_t period = 100000;  // 10 ms
    long activate_hr = 0;
    long period_hr = 0;
    long mix_format_hr = 0;
    long initialize_hr = 0;
    long start_hr = 0;
    long stop_hr = 0;
    long release_hr = 0;
    std::deque<Fake_packet> packets;
};

class Fake_audio_system : public Audio_system {
public:
    explicit Fake_audio_system(Fake_audio_script script = {});

    long get_default_device(bool render, std::shared_ptr<Audio_device>& device) override;

    // Queues a packet for the current or the next capture (thread-safe).
    void push_packet(Fake_packet packet);
    // Whether the last device asked for was the render (loopback) one.
    bool last_request_was_render() const;
    bool last_initialize_was_loopback() const;
    // The format the last client was initialised with.
    Wave_format last_format() const;
    int started_clients() const;
    int stopped_clients() const;
    // How often a reader has said how many frames to wait for.
    int ready_frames_asked() const;
    // Packets still queued.
    std::size_t packets_left() const;

    // Tests may set `script` directly before a capture starts; afterwards only under `mutex`.
    mutable std::mutex mutex;
    // Notified whenever the packets or a client's state change (under `mutex`).
    std::condition_variable changed;
    Fake_audio_script script;
    bool last_render = false;
    bool last_loopback = false;
    Wave_format last_initialize_format;
    int started = 0;
    int stopped = 0;
    int ready_frames_requests = 0;
    // When the next packet's gap began: when the one before it became ready.
    std::chrono::steady_clock::time_point gap_start = std::chrono::steady_clock::now();
};

// Interleaved frames of `channels` channels whose every sample of channel c is values[c].
std::vector<std::int16_t> constant_frames(std::size_t frames, const std::vector<std::int16_t>& values);

}  // namespace platform
