#pragma once
// A scripted sound server for tests: a default device whose client hands out the packets a
// test queues, with a chosen mix format and chosen failures.
#include "platform/audio_device.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

struct Fake_packet {
    std::vector<std::int16_t> samples;  // interleaved frames
    bool silent = false;
};

struct Fake_audio_script {
    long device_hr = 0;  // result of get_default_device
    Wave_format mix_format;
    std::int64_t period = 100000;  // 10 ms
    long activate_hr = 0;
    long initialize_hr = 0;
    long start_hr = 0;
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
    int started_clients() const;
    int stopped_clients() const;

    std::mutex mutex;
    Fake_audio_script script;
    bool last_render = false;
    bool last_loopback = false;
    int started = 0;
    int stopped = 0;
};

}  // namespace platform
