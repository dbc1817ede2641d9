// The capture coroutine against a scripted sound server.
#include "audio_signal.h"
#include "capture_harness.h"
#include "platform/fake/audio_fake.h"

#include <gtest/gtest.h>

namespace {

using platform::Fake_audio_system;
using platform::Fake_packet;
using platform::Format_tag;
using platform::Sub_format;
using platform::Wave_format;

const QString device_error = "录取系统音频出错, 请检查你的音频设备";

QString silence_message(int minutes)
{
    return QString("超过%1分钟没有检测到麦克风(或系统)声音, 语音任务自动结束, 请重新开始, 可在设置调整最长静默时间")
        .arg(minutes);
}

// 10 ms of 48 kHz stereo whose left and right channels hold `left` and `right`.
Fake_packet stereo_10ms(std::int16_t left, std::int16_t right, bool silent = false, int gap_ms = 0)
{
    Fake_packet p;
    p.samples = platform::constant_frames(480, {left, right});
    p.silent = silent;
    p.gap = std::chrono::milliseconds(gap_ms);
    return p;
}

class Fake_capture : public ::testing::Test {
protected:
    std::shared_ptr<Fake_audio_system> audio_ = std::make_shared<Fake_audio_system>();
    Capture_harness h_{audio_};
};

struct Format_case {
    const char* name;
    Wave_format mix;
    Format_tag forced_tag;
    Sub_format forced_sub;
};

class Float_formats : public Fake_capture, public ::testing::WithParamInterface<Format_case> {};

TEST_P(Float_formats, are_captured_as_16_bit_pcm)
{
    audio_->script.mix_format = GetParam().mix;
    audio_->push_packet(stereo_10ms(1000, 1000));
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(wait_for([&] { return audio_->packets_left() == 0; }));

    const Wave_format f = audio_->last_format();
    EXPECT_TRUE(audio_->last_initialize_was_loopback());
    EXPECT_EQ(f.tag, GetParam().forced_tag);
    EXPECT_EQ(f.sub_format, GetParam().forced_sub);
    EXPECT_EQ(f.bits_per_sample, 16);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sample_rate, 44100u);
    EXPECT_EQ(f.block_align, 4);
    EXPECT_EQ(f.avg_bytes_per_sec, 4u * 44100);
    if (f.tag == Format_tag::extensible) {
        EXPECT_EQ(f.valid_bits_per_sample, 16);
    }

    EXPECT_TRUE(h_.task_running());
    EXPECT_TRUE(h_.break_task());
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_TRUE(h_.stopped.front().isNull());
    EXPECT_EQ(audio_->stopped_clients(), 1);
}

Wave_format plain_float()
{
    Wave_format f = platform::float_mix_format(2, 44100);
    f.tag = Format_tag::ieee_float;
    f.raw_tag = 3;
    f.sub_format = Sub_format::none;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Capture, Float_formats,
    ::testing::Values(Format_case{"plain", plain_float(), Format_tag::pcm, Sub_format::none},
                      Format_case{"extensible", platform::float_mix_format(2, 44100), Format_tag::extensible,
                                  Sub_format::pcm}),
    [](const auto& info) { return std::string(info.param.name); });

class Other_formats : public Fake_capture, public ::testing::WithParamInterface<Wave_format> {};

TEST_P(Other_formats, end_the_task_with_the_device_message)
{
    audio_->script.mix_format = GetParam();
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), device_error);
    EXPECT_EQ(audio_->started_clients(), 0);
}

Wave_format with_sub_format(Sub_format sub)
{
    Wave_format f = platform::float_mix_format(2, 48000);
    f.sub_format = sub;
    return f;
}

Wave_format with_tag(Format_tag tag, std::uint32_t raw)
{
    Wave_format f;  // 16-bit PCM
    f.tag = tag;
    f.raw_tag = raw;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Capture, Other_formats,
                         ::testing::Values(with_sub_format(Sub_format::pcm), with_sub_format(Sub_format::other),
                                           with_tag(Format_tag::pcm, 1), with_tag(Format_tag::other, 0x55)));

// Each case breaks one step of the device conversation.
struct Failure_case {
    const char* name;
    void (*arrange)(Fake_audio_system&, Audio_worker_thr&);
    bool client_started;
};

class Device_failures : public Fake_capture, public ::testing::WithParamInterface<Failure_case> {};

TEST_P(Device_failures, end_the_task_with_the_device_message)
{
    GetParam().arrange(*audio_, h_.worker());
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), device_error);
    EXPECT_FALSE(h_.task_running());
    // A started client is stopped on the way out.
    EXPECT_EQ(audio_->stopped_clients(), GetParam().client_started ? 1 : 0);
}

Fake_packet failing_packet(long next_size_hr, long get_buffer_hr)
{
    Fake_packet p = stereo_10ms(1, 1);
    p.next_size_hr = next_size_hr;
    p.get_buffer_hr = get_buffer_hr;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Capture, Device_failures,
    ::testing::Values(
        Failure_case{"activate", [](Fake_audio_system& a, Audio_worker_thr&) { a.script.activate_hr = 0x80070005; }, false},
        Failure_case{"period", [](Fake_audio_system& a, Audio_worker_thr&) { a.script.period_hr = 0x88890001; }, false},
        Failure_case{"mix_format", [](Fake_audio_system& a, Audio_worker_thr&) { a.script.mix_format_hr = 0x88890001; }, false},
        Failure_case{"initialize", [](Fake_audio_system& a, Audio_worker_thr&) { a.script.initialize_hr = 0x88890008; }, false},
        Failure_case{"start", [](Fake_audio_system& a, Audio_worker_thr&) { a.script.start_hr = 0x88890004; }, false},
        Failure_case{"next_packet_size",
                     [](Fake_audio_system& a, Audio_worker_thr&) {
                         a.push_packet(stereo_10ms(1, 1));
                         a.push_packet(failing_packet(0x88890004, 0));
                     },
                     true},
        Failure_case{"get_buffer",
                     [](Fake_audio_system& a, Audio_worker_thr&) { a.push_packet(failing_packet(0, 0x88890004)); }, true},
        Failure_case{"release_buffer",
                     [](Fake_audio_system& a, Audio_worker_thr&) {
                         a.script.release_hr = 0x88890004;
                         a.push_packet(stereo_10ms(1, 1));
                     },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fake_capture, loopback_on_a_capture_endpoint_is_a_device_error)
{
    std::shared_ptr<platform::Audio_device> microphone;
    ASSERT_EQ(audio_->get_default_device(false, microphone), 0);
    h_.worker().use_system_audio = true;
    h_.start_capture(microphone);
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), device_error);
}

TEST_F(Fake_capture, stereo_48k_gives_a_third_and_1600_samples_per_100ms)
{
    for (int i = 0; i < 100; ++i)
        audio_->push_packet(stereo_10ms(4000, -2000));
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(wait_for([&] { return audio_->packets_left() == 0; }));
    std::vector<std::int16_t> out;
    h_.collect_for(50, out);

    double ratio = 0;
    h_.on_worker([&] { ratio = h_.task().resample_ratio; });
    EXPECT_DOUBLE_EQ(ratio, 1.0 / 3.0);
    // One second in; the resampler's filter holds back a few samples of the last block.
    EXPECT_NEAR(double(out.size()), 16000.0, 100.0);
    // (4000 - 2000) / 2 = 1000 on the mono mix once the filter has settled.
    EXPECT_NEAR(out[out.size() / 2], 1000, 2);
    EXPECT_TRUE(h_.break_task());
}

TEST_F(Fake_capture, runs_about_once_per_message_not_for_every_packet)
{
    // A second of 10 ms packets at the server's pace, ten messages' worth. Capture asks to be
    // woken when the next message can be made up, so it runs about ten times, not a hundred
    // (one pass more for the resampler's start, and one a second to look at the settings).
    for (int i = 0; i < 100; ++i)
        audio_->push_packet(stereo_10ms(3000, 3000, false, 10));
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(wait_for([&] { return audio_->packets_left() == 0; }));
    const auto out = h_.take_samples();

    EXPECT_GE(audio_->ready_frames_asked(), 2);
    EXPECT_LE(audio_->ready_frames_asked(), 25);
    // Nothing was lost on the way: a second at 48 kHz is a second at 16 kHz.
    EXPECT_NEAR(double(out.size()), 16000.0, 100.0);
    EXPECT_TRUE(h_.break_task());
}

TEST_F(Fake_capture, silent_packets_give_zeros_and_still_count_as_audio)
{
    // Windows of 40 ms; a silent packet every 10 ms for 400 ms keeps the task alive.
    h_.worker().capture_minute_ms = 40;
    h_.worker().no_audio_timeout_minutes = 1;
    for (int i = 0; i < 40; ++i)
        audio_->push_packet(stereo_10ms(12000, 9000, true, 10));
    ASSERT_EQ(h_.start(true), 0);

    std::vector<std::int16_t> out;
    while (audio_->packets_left() > 0 && h_.stopped.isEmpty())
        h_.collect_for(20, out);
    EXPECT_TRUE(h_.stopped.isEmpty()) << h_.stopped.front().toStdString();
    h_.collect_for(20, out);

    ASSERT_GT(out.size(), 5000u);
    EXPECT_EQ(peak_of(out), 0);
    // With the packets over, the next empty window ends the task.
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), silence_message(1));
}

struct Window_case {
    int minutes;
    std::int64_t period;  // 100-ns units
};

class Silence_windows : public Fake_capture, public ::testing::WithParamInterface<Window_case> {};

TEST_P(Silence_windows, a_window_without_packets_ends_the_task_naming_the_setting)
{
    h_.worker().capture_minute_ms = 10;
    h_.worker().no_audio_timeout_minutes = GetParam().minutes;
    audio_->script.period = GetParam().period;
    audio_->push_packet(stereo_10ms(100, 100));
    ASSERT_EQ(h_.start(true), 0);
    // The packet fills the first window, so the task ends after the second.
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), silence_message(GetParam().minutes));
    EXPECT_EQ(audio_->packets_left(), 0u);
}

// However short the device period, capture waits for packets and for the end of the window, not
// for the period.
INSTANTIATE_TEST_SUITE_P(Capture, Silence_windows,
                         ::testing::Values(Window_case{1, 100000}, Window_case{5, 100000}, Window_case{3, 10000}));

TEST_F(Fake_capture, the_silence_setting_is_read_at_every_pass)
{
    h_.worker().capture_minute_ms = 10;
    h_.worker().no_audio_timeout_minutes = 100000;
    ASSERT_EQ(h_.start(true), 0);
    EXPECT_FALSE(h_.wait_stopped(200));
    h_.worker().no_audio_timeout_minutes = 2;
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), silence_message(2));
}

TEST_F(Fake_capture, a_stop_request_during_the_wait_ends_without_an_error)
{
    ASSERT_EQ(h_.start(false), 0);
    ASSERT_TRUE(wait_for([&] { return audio_->started_clients() == 1; }));
    EXPECT_FALSE(audio_->last_initialize_was_loopback());
    EXPECT_TRUE(h_.break_task());
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_TRUE(h_.stopped.front().isNull());
    EXPECT_EQ(audio_->stopped_clients(), 1);
}

TEST_F(Fake_capture, destroying_the_worker_during_capture_releases_the_client_quietly)
{
    audio_->push_packet(stereo_10ms(100, 100));
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(wait_for([&] { return audio_->packets_left() == 0; }));
    h_.destroy_worker();
    EXPECT_EQ(audio_->stopped_clients(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(h_.stopped.isEmpty());
}

TEST_F(Fake_capture, packets_are_dropped_while_two_seconds_wait_to_be_sent)
{
    // 4 s of audio and nobody sending: capture stops appending at 32000 pending samples.
    for (int i = 0; i < 400; ++i)
        audio_->push_packet(stereo_10ms(500, 500));
    ASSERT_EQ(h_.start(true), 0);
    ASSERT_TRUE(wait_for([&] { return audio_->packets_left() == 0; }));
    std::size_t pending = 0;
    h_.on_worker([&] { pending = h_.task().pending_samples.size(); });
    EXPECT_GE(pending, 32000u);
    // At most one more 10 ms packet's block (534 samples) lands after the limit is reached.
    EXPECT_LT(pending, 32000u + 534u);

    // Once the samples are taken away, new packets are captured again.
    h_.take_samples();
    audio_->push_packet(stereo_10ms(500, 500));
    audio_->push_packet(stereo_10ms(500, 500));
    audio_->push_packet(stereo_10ms(500, 500));
    audio_->push_packet(stereo_10ms(500, 500));
    std::vector<std::int16_t> out;
    ASSERT_TRUE(wait_for([&] { return audio_->packets_left() == 0; }));
    h_.collect_for(30, out);
    EXPECT_GT(out.size(), 500u);
    EXPECT_TRUE(h_.break_task());
}

}  // namespace
