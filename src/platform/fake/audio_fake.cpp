#include "platform/fake/audio_fake.h"

#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

class Fake_client : public Audio_client {
public:
    Fake_client(Fake_audio_system& sys, bool render) : sys_(sys), render_(render) {}
    ~Fake_client() override
    {
        {
            std::lock_guard<std::mutex> lock(sys_.mutex);
            closing_ = true;
            sys_.changed.notify_all();
        }
        if (announcer_.joinable())
            announcer_.join();
    }

    long get_device_period(std::int64_t& period) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        period = sys_.script.period;
        return sys_.script.period_hr;
    }
    long get_mix_format(Wave_format& format) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        format = sys_.script.mix_format;
        return sys_.script.mix_format_hr;
    }
    long initialize(bool loopback, const Wave_format& format) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        sys_.last_loopback = loopback;
        sys_.last_initialize_format = format;
        if (loopback != render_)
            return fake_wrong_endpoint_hr;
        format_ = format;
        return sys_.script.initialize_hr;
    }
    void set_ready_callback(std::function<void()> ready) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        ready_ = std::move(ready);
    }
    long start() override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        ++sys_.started;
        if (sys_.script.start_hr == 0) {
            running_ = true;
            sys_.gap_start = Clock::now();
            if (!announcer_.joinable())
                announcer_ = std::thread([this] { announce(); });
            sys_.changed.notify_all();
        }
        return sys_.script.start_hr;
    }
    long stop() override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        ++sys_.stopped;
        running_ = false;
        sys_.changed.notify_all();
        return sys_.script.stop_hr;
    }
    long get_next_packet_size(std::uint32_t& frames) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        frames = 0;
        const Fake_packet* next = ready_packet();
        if (next && next->next_size_hr != 0)
            return next->next_size_hr;
        if (next)
            frames = std::uint32_t(next->samples.size() / channels());
        return 0;
    }
    long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        data = nullptr;
        frames = 0;
        silent = false;
        const Fake_packet* next = ready_packet();
        if (!next)
            return 0;
        if (next->get_buffer_hr != 0)
            return next->get_buffer_hr;
        current_ = std::move(sys_.script.packets.front());
        sys_.script.packets.pop_front();
        sys_.gap_start = Clock::now();
        ++handed_;
        sys_.changed.notify_all();
        data = current_.samples.data();
        frames = std::uint32_t(current_.samples.size() / channels());
        silent = current_.silent;
        return 0;
    }
    long release_buffer(std::uint32_t) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        return sys_.script.release_hr;
    }

private:
    // The next packet if the client runs and the packet's gap has passed (mutex held).
    const Fake_packet* ready_packet() const
    {
        if (!running_ || sys_.script.packets.empty())
            return nullptr;
        const Fake_packet& next = sys_.script.packets.front();
        return Clock::now() >= sys_.gap_start + next.gap ? &next : nullptr;
    }

    // The announcer thread: calls the ready callback once for each packet that becomes the next
    // one and is ready, as the server's event thread does when it queues a packet.
    void announce()
    {
        std::unique_lock<std::mutex> lock(sys_.mutex);
        while (!closing_) {
            if (!running_ || sys_.script.packets.empty() || announced_ == handed_) {
                sys_.changed.wait(lock);
                continue;
            }
            const Clock::time_point due = sys_.gap_start + sys_.script.packets.front().gap;
            if (Clock::now() < due) {
                sys_.changed.wait_until(lock, due);
                continue;
            }
            announced_ = handed_;
            const std::function<void()> ready = ready_;
            lock.unlock();
            if (ready)
                ready();
            lock.lock();
        }
    }
    std::size_t channels() const { return format_.channels ? format_.channels : 1; }

    Fake_audio_system& sys_;
    const bool render_;
    // Under the system's mutex.
    bool running_ = false;
    bool closing_ = false;
    std::function<void()> ready_;
    // Packets handed out, and the count at the last announcement: the next packet is announced
    // once, when it is ready.
    std::uint64_t handed_ = 0;
    std::uint64_t announced_ = std::uint64_t(-1);
    Wave_format format_;
    Fake_packet current_;
    std::thread announcer_;
};

class Fake_device : public Audio_device {
public:
    Fake_device(Fake_audio_system& sys, bool render) : sys_(sys), render_(render) {}
    long activate(std::unique_ptr<Audio_client>& client) override
    {
        long hr;
        {
            std::lock_guard<std::mutex> lock(sys_.mutex);
            hr = sys_.script.activate_hr;
        }
        if (hr == 0)
            client = std::make_unique<Fake_client>(sys_, render_);
        return hr;
    }

private:
    Fake_audio_system& sys_;
    const bool render_;
};

}  // namespace

Fake_audio_system::Fake_audio_system(Fake_audio_script s) : script(std::move(s)) {}

long Fake_audio_system::get_default_device(bool render, std::shared_ptr<Audio_device>& device)
{
    std::lock_guard<std::mutex> lock(mutex);
    last_render = render;
    if (script.device_hr != 0)
        return script.device_hr;
    device = std::make_shared<Fake_device>(*this, render);
    return 0;
}

void Fake_audio_system::push_packet(Fake_packet packet)
{
    std::lock_guard<std::mutex> lock(mutex);
    script.packets.push_back(std::move(packet));
    changed.notify_all();
}

bool Fake_audio_system::last_request_was_render() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return last_render;
}
bool Fake_audio_system::last_initialize_was_loopback() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return last_loopback;
}
Wave_format Fake_audio_system::last_format() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return last_initialize_format;
}
int Fake_audio_system::started_clients() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return started;
}
int Fake_audio_system::stopped_clients() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return stopped;
}
std::size_t Fake_audio_system::packets_left() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return script.packets.size();
}

std::vector<std::int16_t> constant_frames(std::size_t frames, const std::vector<std::int16_t>& values)
{
    std::vector<std::int16_t> out;
    out.reserve(frames * values.size());
    for (std::size_t i = 0; i < frames; ++i)
        out.insert(out.end(), values.begin(), values.end());
    return out;
}

}  // namespace platform
