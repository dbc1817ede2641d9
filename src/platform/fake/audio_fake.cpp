#include "platform/fake/audio_fake.h"

namespace platform {

namespace {

class Fake_client : public Audio_client {
public:
    explicit Fake_client(Fake_audio_system& sys) : sys_(sys) {}

    long get_device_period(std::int64_t& period) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        period = sys_.script.period;
        return 0;
    }
    long get_mix_format(Wave_format& format) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        format = sys_.script.mix_format;
        return 0;
    }
    long initialize(bool loopback, const Wave_format& format) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        sys_.last_loopback = loopback;
        format_ = format;
        return sys_.script.initialize_hr;
    }
    long start() override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        ++sys_.started;
        return sys_.script.start_hr;
    }
    long stop() override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        ++sys_.stopped;
        return 0;
    }
    long get_next_packet_size(std::uint32_t& frames) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        frames = sys_.script.packets.empty()
                     ? 0
                     : std::uint32_t(sys_.script.packets.front().samples.size() / channels());
        return 0;
    }
    long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) override
    {
        std::lock_guard<std::mutex> lock(sys_.mutex);
        if (sys_.script.packets.empty()) {
            data = nullptr;
            frames = 0;
            silent = false;
            return 0;
        }
        current_ = std::move(sys_.script.packets.front());
        sys_.script.packets.pop_front();
        data = current_.samples.data();
        frames = std::uint32_t(current_.samples.size() / channels());
        silent = current_.silent;
        return 0;
    }
    long release_buffer(std::uint32_t) override { return 0; }

private:
    std::size_t channels() const { return format_.channels ? format_.channels : 1; }

    Fake_audio_system& sys_;
    Wave_format format_;
    Fake_packet current_;
};

class Fake_device : public Audio_device {
public:
    explicit Fake_device(Fake_audio_system& sys) : sys_(sys) {}
    long activate(std::unique_ptr<Audio_client>& client) override
    {
        long hr;
        {
            std::lock_guard<std::mutex> lock(sys_.mutex);
            hr = sys_.script.activate_hr;
        }
        if (hr == 0)
            client = std::make_unique<Fake_client>(sys_);
        return hr;
    }

private:
    Fake_audio_system& sys_;
};

}  // namespace

Fake_audio_system::Fake_audio_system(Fake_audio_script s) : script(std::move(s)) {}

long Fake_audio_system::get_default_device(bool render, std::shared_ptr<Audio_device>& device)
{
    std::lock_guard<std::mutex> lock(mutex);
    last_render = render;
    if (script.device_hr != 0)
        return script.device_hr;
    device = std::make_shared<Fake_device>(*this);
    return 0;
}

void Fake_audio_system::push_packet(Fake_packet packet)
{
    std::lock_guard<std::mutex> lock(mutex);
    script.packets.push_back(std::move(packet));
}

bool Fake_audio_system::last_request_was_render() const { return last_render; }
bool Fake_audio_system::last_initialize_was_loopback() const { return last_loopback; }
int Fake_audio_system::started_clients() const { return started; }
int Fake_audio_system::stopped_clients() const { return stopped; }

}  // namespace platform
