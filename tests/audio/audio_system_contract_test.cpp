// The same checks on every implementation of the audio interface, so the fake that the
// capture tests use cannot drift from the sound server the program uses.
#include "audio_signal.h"
#include "platform/fake/audio_fake.h"
#include "pulse_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace platform;

// One implementation under test, together with a way to make sound on its default output so its
// loopback has something to capture.
class Backend {
public:
    virtual ~Backend() = default;
    // Why the backend cannot run here; empty when it can.
    virtual std::string unavailable() = 0;
    virtual std::shared_ptr<Audio_system> system() = 0;
    // Plays 48 kHz stereo frames on the default output; returns when they have been played.
    virtual bool play(const std::vector<std::int16_t>& frames) = 0;
};

// Plays into the fake sound system directly; nothing is ever unavailable.
class Fake_backend : public Backend {
public:
    std::string unavailable() override { return {}; }
    std::shared_ptr<Audio_system> system() override { return fake_; }
    bool play(const std::vector<std::int16_t>& frames) override
    {
        // Frames are queued in packets of 960 samples, 480 stereo frames or 10 ms at 48 kHz; a 1 s
        // tone of 96000 samples becomes 100 packets, and a remainder becomes a shorter last
        // packet.
        for (std::size_t at = 0; at < frames.size(); at += 960) {
            Fake_packet p;
            p.samples.assign(frames.begin() + at, frames.begin() + std::min(frames.size(), at + 960));
            fake_->push_packet(std::move(p));
        }
        return true;
    }

private:
    std::shared_ptr<Fake_audio_system> fake_ = std::make_shared<Fake_audio_system>();
};

class Pulse_backend : public Backend {
public:
    std::string unavailable() override
    {
        // A test on this backend is skipped, not failed, when no PulseAudio server answers.
        return pulse_server_answers() ? std::string() : "no PulseAudio server answers";
    }
    std::shared_ptr<Audio_system> system() override { return default_audio_system(); }
    bool play(const std::vector<std::int16_t>& frames) override
    {
        // The file lives in the backend's temporary folder, which lasts as long as the backend; if
        // writing fails, nothing is played and false is returned.
        const std::string path = QDir(dir_.path()).filePath("tone.wav").toStdString();
        return write_wav(path, Wav{2, 48000, frames}) && play_wav(path);
    }

private:
    QTemporaryDir dir_;
};

using Backend_factory = std::unique_ptr<Backend> (*)();

// The 16-bit format capture asks for.
Wave_format int16_of(const Wave_format& mix)
{
    // Channel count and rate are kept from the mix format, with two bytes per sample: stereo at
    // 48000 gives a block_align of 4 and 192000 bytes a second; all other fields keep
    // Wave_format's defaults.
    Wave_format f;
    f.channels = mix.channels;
    f.sample_rate = mix.sample_rate;
    f.block_align = std::uint16_t(mix.channels * 2);
    f.avg_bytes_per_sec = f.block_align * mix.sample_rate;
    return f;
}

// What a poller saw of a client.
struct Seen {
    // The total number of frames taken over all packets.
    std::uint64_t frames = 0;
    int peak = 0;
    // The first non-zero result of a client call, which also ends the drain; 0 while every call
    // succeeds.
    long error = 0;
    // Counts packets whose get_buffer frame count differed from the size announced just before it.
    int announced_mismatches = 0;
};

// Takes every packet `client` holds now into `seen`; false on an error.
bool drain(Audio_client& client, std::uint16_t channels, Seen& seen)
{
    std::uint32_t next = 0;
    if ((seen.error = client.get_next_packet_size(next)) != 0)
        return false;
    // Each packet is fetched, measured, released with exactly its own frame count, and the next
    // size is asked for, until the announced size is zero.
    while (next != 0) {
        const std::int16_t* data = nullptr;
        std::uint32_t frames = 0;
        bool silent = false;
        if ((seen.error = client.get_buffer(data, frames, silent)) != 0)
            return false;
        if (frames != next)
            ++seen.announced_mismatches;
        if (!silent && data) {
            // The sample count is worked out in size_t, so frames times channels cannot wrap in 32
            // bits.
            for (std::size_t i = 0; i < std::size_t(frames) * channels; ++i)
                seen.peak = std::max(seen.peak, std::abs(int(data[i])));
        }
        seen.frames += frames;
        if ((seen.error = client.release_buffer(frames)) != 0 || (seen.error = client.get_next_packet_size(next)) != 0)
            return false;
    }
    return true;
}

// Polls `client` every 5 ms until `until()` holds.
template <typename Until>
Seen poll(Audio_client& client, std::uint16_t channels, Until until)
{
    Seen seen;
    // The condition is checked before each drain, so once it holds nothing more is taken; an error
    // returns at once with what was counted so far.
    while (!until()) {
        if (!drain(client, channels, seen))
            return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen;
}

template <typename Rep, typename Period>
auto for_time(std::chrono::duration<Rep, Period> d)
{
    // The deadline is fixed when for_time is called, not when the condition is first asked, so it
    // is built right at the poll call.
    const auto end = std::chrono::steady_clock::now() + d;
    return [end] { return std::chrono::steady_clock::now() >= end; };
}

std::vector<std::int16_t> tone_48k_stereo(double seconds, double amplitude)
{
    // Interleaved stereo at 48 kHz with equal samples on both channels, a 440 Hz sine: 1.0 s gives
    // 48000 frames, 96000 samples, peaking close to the amplitude.
    const std::size_t frames = std::size_t(seconds * 48000);
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = std::int16_t(amplitude * std::sin(2 * M_PI * 440.0 * double(i) / 48000));
    return out;
}

class Audio_system_contract : public ::testing::TestWithParam<Backend_factory> {
protected:
    void SetUp() override
    {
        // Each test builds a fresh backend, so no packets or files carry over between tests.
        backend_ = GetParam()();
        const std::string why = backend_->unavailable();
        if (!why.empty())
            GTEST_SKIP() << why;
        system_ = backend_->system();
        ASSERT_TRUE(system_);
    }

    // A started client on the default device of the mode; `ready`, when given, is its ready
    // callback.
    std::unique_ptr<Audio_client> open(bool render, Wave_format& format, std::function<void()> ready = {})
    {
        // EXPECT rather than ASSERT is used here because ASSERT only works in functions returning
        // void; a missing device or client yields nullptr, which callers assert on.
        std::shared_ptr<Audio_device> device;
        std::unique_ptr<Audio_client> client;
        EXPECT_EQ(system_->get_default_device(render, device), 0);
        if (device) {
            EXPECT_EQ(device->activate(client), 0);
        }
        if (!client)
            return nullptr;
        Wave_format mix;
        EXPECT_EQ(client->get_mix_format(mix), 0);
        // The caller's format is overwritten with the 16-bit request, and its channels and rate
        // are what the polls use afterwards.
        format = int16_of(mix);
        EXPECT_EQ(client->initialize(render, format), 0);
        // The ready callback is installed before start().
        if (ready)
            client->set_ready_callback(std::move(ready));
        EXPECT_EQ(client->start(), 0);
        return client;
    }

    std::unique_ptr<Backend> backend_;
    std::shared_ptr<Audio_system> system_;
};

TEST_P(Audio_system_contract, the_mix_format_is_float_and_the_period_positive)
{
    for (bool render : {true, false}) {
        std::shared_ptr<Audio_device> device;
        ASSERT_EQ(system_->get_default_device(render, device), 0);
        std::unique_ptr<Audio_client> client;
        ASSERT_EQ(device->activate(client), 0);
        std::int64_t period = 0;
        ASSERT_EQ(client->get_device_period(period), 0);
        // The period is in 100-ns units, so 20000 is 2 ms.
        EXPECT_GE(period, 20000);  // 2 ms
        Wave_format mix;
        ASSERT_EQ(client->get_mix_format(mix), 0);
        const bool is_float = mix.tag == Format_tag::ieee_float ||
                              (mix.tag == Format_tag::extensible && mix.sub_format == Sub_format::ieee_float);
        EXPECT_TRUE(is_float);
        EXPECT_GE(mix.channels, 1);
        EXPECT_GE(mix.sample_rate, 8000u);
        // For stereo 32-bit float, block_align must be 8.
        EXPECT_EQ(mix.block_align, mix.channels * mix.bits_per_sample / 8);
    }
}

TEST_P(Audio_system_contract, the_mode_must_fit_the_endpoint)
{
    for (bool render : {true, false}) {
        std::shared_ptr<Audio_device> device;
        ASSERT_EQ(system_->get_default_device(render, device), 0);
        std::unique_ptr<Audio_client> client;
        ASSERT_EQ(device->activate(client), 0);
        Wave_format mix;
        ASSERT_EQ(client->get_mix_format(mix), 0);
        // A render endpoint cannot be initialized for capture, nor a capture endpoint for
        // loopback.
        EXPECT_NE(client->initialize(!render, int16_of(mix)), 0);
    }
}

TEST_P(Audio_system_contract, loopback_hands_out_what_plays_and_nothing_while_idle)
{
    Wave_format format;
    const auto client = open(true, format);
    ASSERT_TRUE(client);

    const Seen idle = poll(*client, format.channels, for_time(std::chrono::milliseconds(300)));
    EXPECT_EQ(idle.error, 0);
    EXPECT_EQ(idle.frames, 0u);

    // played is atomic because the player thread writes it while the poll condition reads it;
    // play_ok is read only after join.
    std::atomic<bool> played{false};
    bool play_ok = false;
    std::thread player([&] {
        play_ok = backend_->play(tone_48k_stereo(1.0, 8000));
        played = true;
    });
    Seen during = poll(*client, format.channels, [&] { return played.load(); });
    player.join();
    // The tail picks up frames still queued when play() returned.
    const Seen tail = poll(*client, format.channels, for_time(std::chrono::milliseconds(500)));
    ASSERT_TRUE(play_ok);
    EXPECT_EQ(during.error, 0);
    EXPECT_EQ(during.announced_mismatches + tail.announced_mismatches, 0);

    const double expected = format.sample_rate;  // one second
    // The total must land within 5% of one second's frames; at 48000 that is 45600 to 50400.
    EXPECT_NEAR(double(during.frames + tail.frames), expected, expected * 0.05);
    EXPECT_NEAR(std::max(during.peak, tail.peak), 8000, 400);

    // Once the sound has ended and been drained, the loopback must go quiet again.
    const Seen after = poll(*client, format.channels, for_time(std::chrono::milliseconds(300)));
    EXPECT_EQ(after.frames, 0u);
    EXPECT_EQ(client->stop(), 0);
}

// Calls of a ready callback, for a reader that waits for them.
class Ready_calls {
public:
    std::function<void()> callback()
    {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++calls_;
            changed_.notify_all();
        };
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Waits up to `ms` for a call after the `seen` first ones.
    bool wait_beyond(int seen, int ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate guards against spurious wakeups; false means the time ran out without a
        // call beyond `seen`.
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return calls_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
};

TEST_P(Audio_system_contract, a_reader_woken_by_the_ready_callback_gets_what_it_asked_for_and_everything)
{
    Ready_calls ready;
    Wave_format format;
    const auto client = open(true, format, ready.callback());
    ASSERT_TRUE(client);
    // At 48000 Hz, asked is 2400 frames.
    const std::uint32_t asked = format.sample_rate / 20;  // 50 ms
    client->set_ready_frames(asked);

    // Nothing plays: nothing to say.
    const Seen idle = poll(*client, format.channels, for_time(std::chrono::milliseconds(300)));
    EXPECT_EQ(idle.frames, 0u);
    EXPECT_EQ(ready.count(), 0);

    std::atomic<bool> played{false};
    bool play_ok = false;
    std::thread player([&] {
        play_ok = backend_->play(tone_48k_stereo(1.0, 8000));
        played = true;
    });
    // The reader looks only when called, and then takes everything there is.
    std::vector<std::uint64_t> found;
    int seen = 0;
    // A timeout ends the loop only once playing has finished; the count is taken before draining,
    // so a call during a drain triggers another pass.
    for (;;) {
        if (!ready.wait_beyond(seen, 500)) {
            if (played)
                break;
            continue;
        }
        seen = ready.count();
        Seen taken;
        EXPECT_TRUE(drain(*client, format.channels, taken)) << taken.error;
        found.push_back(taken.frames);
    }
    player.join();
    ASSERT_TRUE(play_ok);
    ASSERT_FALSE(found.empty());

    // The first call came once the frames asked for were there, not with the first packet.
    EXPECT_GE(found.front(), asked);
    // What never made up the count is still there for a reader that looks.
    std::uint64_t total = 0;
    for (const auto f : found)
        total += f;
    const Seen rest = poll(*client, format.channels, for_time(std::chrono::milliseconds(200)));
    // Whatever is left after the last call must be fewer frames than were asked for, since a full
    // count would have brought another call.
    EXPECT_LT(rest.frames, asked);
    const double expected = format.sample_rate;  // one second
    EXPECT_NEAR(double(total + rest.frames), expected, expected * 0.05);
    EXPECT_EQ(client->stop(), 0);
}

// The order in the instantiation below maps index 0 to the fake and index 1 to PulseAudio, and the
// name generator relies on it.
std::unique_ptr<Backend> make_fake() { return std::make_unique<Fake_backend>(); }
std::unique_ptr<Backend> make_pulse() { return std::make_unique<Pulse_backend>(); }

INSTANTIATE_TEST_SUITE_P(Audio, Audio_system_contract, ::testing::Values(&make_fake, &make_pulse),
                         [](const auto& info) { return info.index == 0 ? "fake" : "pulse"; });

}  // namespace
