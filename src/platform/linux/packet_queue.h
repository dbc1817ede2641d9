#pragma once
// Captured packets between the sound server's event thread, which pushes them, and the capture
// coroutine, which takes them when told that there are some. Bounded: when the reader falls behind by more than the
// bound, the oldest packets go, as a device buffer overruns.
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace platform::pulse {

struct Packet {
    std::vector<std::int16_t> samples;  // interleaved frames
    std::uint32_t frames = 0;
    bool silent = false;
    // When the packet was pushed, i.e. when the server handed it over.
    std::chrono::steady_clock::time_point handed_over;
};

class Packet_queue {
public:
    explicit Packet_queue(std::size_t max_frames = 0) : max_frames_(max_frames) {}

    void set_max_frames(std::size_t max_frames);
    // `data` null pushes a packet of silence.
    void push(const std::int16_t* data, std::uint32_t frames, std::uint16_t channels);
    // Frames in the oldest packet, 0 when empty.
    std::uint32_t next_frames() const;
    bool pop(Packet& out);
    std::size_t queued_frames() const;
    std::uint64_t dropped_frames() const;

private:
    mutable std::mutex mutex_;
    std::deque<Packet> packets_;
    std::size_t max_frames_;
    std::size_t queued_frames_ = 0;
    std::uint64_t dropped_frames_ = 0;
};

}  // namespace platform::pulse
