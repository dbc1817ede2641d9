/*
 * Plays a sound server for tests: devices hand out Fake_clients that take packets, in order, from
 * the front of the shared script, each one ready once its gap after the one before has passed.
 * Client calls and the test's push_packet share the system's mutex and condition variable, so a
 * change on either side wakes the client's announcer thread. That thread is started by the first
 * successful start(), works out what is ready and calls the reader's callback outside the lock;
 * the destructor stops it and joins it.
 */
#include "platform/fake/audio_fake.h"

#include <algorithm>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

class Fake_client : public Audio_client {
public:
    Fake_client(Fake_audio_system& sys, bool render) : sys_(sys), render_(render) {}
    // Sets closing_ and wakes the announcer under the lock, then joins outside it, because the
    // announcer needs the lock to see the flag; after the join no ready callback can still run.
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
        // The request is recorded before the mode check, so a test sees a refused attempt too;
        // only a matching mode stores the format whose channel count frames_of uses.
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
    void set_ready_frames(std::uint32_t frames) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        // Zero is taken as one; the notify makes the announcer re-check against the new count.
        ready_frames_ = std::max<std::uint32_t>(frames, 1);
        ++sys_.ready_frames_requests;
        sys_.changed.notify_all();
    }
    long start() override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        ++sys_.started;
        // A scripted start failure is still counted but leaves the client stopped. On success the
        // first gap counts from now, and the announcer is created only once, so a start after
        // stop() reuses it.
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
        // A failing packet reports its code only once it is due; frames stays 0 on that path.
        if (next && next->next_size_hr != 0)
            return next->next_size_hr;
        if (next)
            frames = frames_of(*next);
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
        // The next packet's gap counts from when this one became ready.
        sys_.gap_start += next->gap;
        // The packet moves into current_, so data stays valid until the next get_buffer replaces
        // it.
        current_ = std::move(sys_.script.packets.front());
        sys_.script.packets.pop_front();
        ++handed_;
        sys_.changed.notify_all();
        data = current_.samples.data();
        frames = frames_of(current_);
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
    std::uint32_t frames_of(const Fake_packet& p) const
    {
        // Zero channels count as one, avoiding a division by zero.
        return std::uint32_t(p.samples.size() / (format_.channels ? format_.channels : 1));
    }

    // What is ready now (mutex held): the packets whose time has come, up to the first one
    // that fails; and when the next one will be.
    struct Ready {
        std::uint64_t packets = 0;
        std::uint64_t frames = 0;
        bool failing = false;
        Clock::time_point next_due = Clock::time_point::max();
    };
    // Due times add up the gaps from gap_start: with gaps 0, 10 and 10 ms and now at gap_start+15
    // ms, two packets are ready and next_due is gap_start+20 ms. A failing packet is counted
    // without its frames, and the walk stops there.
    Ready ready_now() const
    {
        Ready r;
        const Clock::time_point now = Clock::now();
        Clock::time_point due = sys_.gap_start;
        for (const Fake_packet& p : sys_.script.packets) {
            due += p.gap;
            if (due > now) {
                r.next_due = due;
                break;
            }
            ++r.packets;
            if (p.next_size_hr != 0 || p.get_buffer_hr != 0) {
                r.failing = true;
                break;
            }
            r.frames += frames_of(p);
        }
        return r;
    }

    // The announcer thread, standing in for the server's event thread: once a packet has become
    // ready and the frames asked for are waiting (or a packet that fails is next in line), it
    // calls the ready callback, once for each such change.
    void announce()
    {
        std::unique_lock<std::mutex> lock(sys_.mutex);
        while (!closing_) {
            if (!running_) {
                sys_.changed.wait(lock);
                continue;
            }
            const Ready r = ready_now();
            // Counts every packet handed out or now due, so each newly due packet can fire once:
            // with handed_ 1 and two due it is 3, and once announced_ is 3 those packets never
            // fire again.
            const std::uint64_t became_ready = handed_ + r.packets;
            if (became_ready > announced_ && (r.failing || r.frames >= ready_frames_)) {
                announced_ = became_ready;
                // The callback is copied and called with the lock released, so it may call back
                // into the client, which locks the same mutex.
                const std::function<void()> ready = ready_;
                lock.unlock();
                if (ready)
                    ready();
                lock.lock();
                continue;
            }
            // With nothing more due it sleeps until notified; otherwise until the next due time,
            // or earlier on a push, stop or close.
            if (r.next_due == Clock::time_point::max())
                sys_.changed.wait(lock);
            else
                sys_.changed.wait_until(lock, r.next_due);
        }
    }

    Fake_audio_system& sys_;
    const bool render_;
    // Under the system's mutex.
    bool running_ = false;
    bool closing_ = false;
    std::function<void()> ready_;
    std::uint32_t ready_frames_ = 1;
    // Packets handed out, and how many had become ready at the last announcement.
    std::uint64_t handed_ = 0;
    std::uint64_t announced_ = 0;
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
        // Clients hold the system by reference, so it must outlive them.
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
    // Recorded even when device_hr makes the call fail.
    last_render = render;
    if (script.device_hr != 0)
        return script.device_hr;
    device = std::make_shared<Fake_device>(*this, render);
    return 0;
}

void Fake_audio_system::push_packet(Fake_packet packet)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The notify lets a waiting announcer see the new packet; one pushed after its gap has passed
    // is due at once.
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
int Fake_audio_system::ready_frames_asked() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ready_frames_requests;
}
std::size_t Fake_audio_system::packets_left() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return script.packets.size();
}

std::vector<std::int16_t> constant_frames(std::size_t frames, const std::vector<std::int16_t>& values)
{
    std::vector<std::int16_t> out;
    // Repeats the values once per frame: 3 frames of {1, 2} give 1,2,1,2,1,2; empty values give an
    // empty vector.
    out.reserve(frames * values.size());
    for (std::size_t i = 0; i < frames; ++i)
        out.insert(out.end(), values.begin(), values.end());
    return out;
}

}  // namespace platform
