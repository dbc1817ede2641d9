#include "platform/linux/packet_queue.h"

namespace platform::pulse {

void Packet_queue::set_max_frames(std::size_t max_frames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    max_frames_ = max_frames;
}

void Packet_queue::push(const std::int16_t* data, std::uint32_t frames, std::uint16_t channels)
{
    if (frames == 0)
        return;
    Packet p;
    p.frames = frames;
    p.silent = data == nullptr;
    p.handed_over = std::chrono::steady_clock::now();
    // A silent packet still hands out zeros, for readers that look at the data anyway.
    if (data)
        p.samples.assign(data, data + std::size_t(frames) * channels);
    else
        p.samples.assign(std::size_t(frames) * channels, 0);

    std::lock_guard<std::mutex> lock(mutex_);
    queued_frames_ += frames;
    packets_.push_back(std::move(p));
    while (max_frames_ != 0 && queued_frames_ > max_frames_ && packets_.size() > 1) {
        queued_frames_ -= packets_.front().frames;
        dropped_frames_ += packets_.front().frames;
        packets_.pop_front();
    }
}

std::uint32_t Packet_queue::next_frames() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return packets_.empty() ? 0 : packets_.front().frames;
}

bool Packet_queue::pop(Packet& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (packets_.empty())
        return false;
    out = std::move(packets_.front());
    packets_.pop_front();
    queued_frames_ -= out.frames;
    return true;
}

std::size_t Packet_queue::queued_frames() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_frames_;
}

std::uint64_t Packet_queue::dropped_frames() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_frames_;
}

}  // namespace platform::pulse
