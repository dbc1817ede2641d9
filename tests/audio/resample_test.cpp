// Mixing to mono, resampling and the resampler's bookkeeping, called directly.
#include "audio_signal.h"
#include "platform/fake/audio_fake.h"
#include "core/worker/interpretation_task.h"

#include <boost/asio/io_context.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <libresample.h>

namespace {

class Resample : public ::testing::Test {
protected:
    // Opens a resampler for a device rate, as capture does.
    void open_for(unsigned rate)
    {
        t_.cal_resample_ratio(rate);
        handle_ = resample_open(1, t_.resample_ratio, t_.resample_ratio);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override
    {
        if (handle_)
            resample_close(handle_);
    }
    void feed(const std::vector<std::int16_t>& frames, unsigned short channels, bool silent = false)
    {
        t_.resample(frames.data(), unsigned(frames.size() / channels), channels, handle_, silent);
    }

    // A task that never starts: only its mixing and resampling are used.
    boost::asio::io_context ioc_;
    std::shared_ptr<Interpretation_task> task_ = std::make_shared<Interpretation_task>(ioc_, Task_settings{}, Task_events{});
    Interpretation_task& t_ = *task_;
    void* handle_ = nullptr;
};

struct Ratio_case {
    unsigned rate;
    double ratio;     // the one capture uses
    double returned;  // the unclamped one
};

class Ratios : public Resample, public ::testing::WithParamInterface<Ratio_case> {};

TEST_P(Ratios, follow_the_device_rate_within_bounds)
{
    EXPECT_DOUBLE_EQ(t_.cal_resample_ratio(GetParam().rate), GetParam().returned);
    EXPECT_DOUBLE_EQ(t_.resample_ratio, GetParam().ratio);
}

INSTANTIATE_TEST_SUITE_P(Capture, Ratios,
                         ::testing::Values(Ratio_case{48000, 1.0 / 3.0, 1.0 / 3.0}, Ratio_case{44100, 16000.0 / 44100, 16000.0 / 44100},
                                           Ratio_case{16000, 1.0, 1.0}, Ratio_case{8000, 2.0, 2.0},
                                           Ratio_case{50, 10.0, 320.0}, Ratio_case{1000, 10.0, 16.0},
                                           Ratio_case{96000, 1.0 / 6.0, 1.0 / 6.0},
                                           Ratio_case{384000, 0.1, 16000.0 / 384000}));

TEST_F(Resample, each_packet_comes_out_with_the_packet_itself)
{
    // 10 ms packets of 48 kHz: every one is resampled as it comes, not when a block of 1600
    // frames has filled, so all but the filter's look-ahead (64 frames, 21 samples at 16 kHz)
    // of what came in is pending at once.
    open_for(48000);
    for (std::size_t packet = 1; packet <= 12; ++packet) {
        feed(platform::constant_frames(480, {3000, 3000}), 2);
        const std::size_t in = packet * 480;
        EXPECT_EQ(t_.resample_in_pos, 0) << packet;
        EXPECT_GE(t_.pending_samples.size(), in / 3 - 22) << packet;
        EXPECT_LE(t_.pending_samples.size(), in / 3) << packet;
    }
    // A packet longer than the block is taken in whole blocks and the rest at its end.
    t_.pending_samples.clear();
    feed(platform::constant_frames(4000, {3000, 3000}), 2);
    EXPECT_EQ(t_.resample_in_pos, 0);
    EXPECT_GE(t_.pending_samples.size(), 4000u / 3 - 1);
    EXPECT_LE(t_.pending_samples.size(), 4000u / 3 + 1);
}

TEST_F(Resample, channels_are_averaged)
{
    open_for(16000);
    feed(platform::constant_frames(6400, {1000, 3000}), 2);
    ASSERT_GT(t_.pending_samples.size(), 6000u);
    const auto& out = t_.pending_samples;
    // Past the filter's start-up the mono mix holds the mean.
    for (std::size_t i = 3200; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 2000, 2) << i;

    t_.pending_samples.clear();
    feed(platform::constant_frames(6400, {20000, -20000, 0}), 3);
    EXPECT_LT(peak_of(std::vector<std::int16_t>(t_.pending_samples.begin() + 1600, t_.pending_samples.end())), 3);
}

TEST_F(Resample, full_scale_is_clamped_on_both_sides)
{
    open_for(16000);
    feed(platform::constant_frames(6400, {32767}), 1);
    ASSERT_GT(t_.pending_samples.size(), 6000u);
    // The filter overshoots slightly; 0.9999 of full scale is the most that comes out.
    EXPECT_EQ(t_.pending_samples[4000], 32764);
    EXPECT_EQ(*std::max_element(t_.pending_samples.begin(), t_.pending_samples.end()), 32764);

    t_.pending_samples.clear();
    feed(platform::constant_frames(6400, {-32768}), 1);
    EXPECT_EQ(t_.pending_samples[4000], -32765);
    EXPECT_EQ(*std::min_element(t_.pending_samples.begin(), t_.pending_samples.end()), -32765);
}

TEST_F(Resample, silent_packets_are_zeros_whatever_they_hold)
{
    open_for(48000);
    feed(platform::constant_frames(4800, {30000, 30000}), 2, true);
    EXPECT_GT(t_.pending_samples.size(), 1000u);
    EXPECT_EQ(peak_of(t_.pending_samples), 0);
}

TEST_F(Resample, a_block_the_resampler_takes_nothing_of_is_dropped)
{
    // Upsampling tenfold, the resampler swallows the first block and then pays its output out
    // 1600 samples at a time, taking no input meanwhile.
    open_for(50);
    feed(platform::constant_frames(1600, {100}), 1);
    EXPECT_EQ(t_.resample_in_pos, 0);
    EXPECT_EQ(t_.pending_samples.size(), 1600u);

    feed(platform::constant_frames(1600, {100}), 1);
    EXPECT_EQ(t_.pending_samples.size(), 3200u);
    // Kept, the full block would leave no room for the next frame.
    EXPECT_EQ(t_.resample_in_pos, 0);
    feed(platform::constant_frames(1, {100}), 1);
    EXPECT_EQ(t_.resample_in_pos, 1);
}

class Next_message : public Resample, public ::testing::WithParamInterface<unsigned> {};

TEST_P(Next_message, capture_asks_for_the_frames_that_complete_it_or_a_few_less)
{
    // As capture and the stream go: packets of 10 ms, and a message taken away once pending.
    // Asked for more frames than complete the message, capture would be woken only by the packet
    // after the one that does; asked for far fewer, it would run for packets it cannot use.
    const unsigned rate = GetParam();
    open_for(rate);
    const unsigned packet = rate / 100;
    const unsigned slack = 2 * unsigned(std::ceil(1.0 / t_.resample_ratio)) + 3;
    feed(platform::constant_frames(packet * 3 + 7, {1000}), 1);
    for (int message = 0; message < 20; ++message) {
        const std::uint32_t asked = t_.frames_for_next_message();
        feed(platform::constant_frames(asked - 1, {1000}), 1);
        EXPECT_LT(t_.pending_samples.size(), 1600u) << "message " << message << ", asked " << asked;
        feed(platform::constant_frames(slack, {1000}), 1);
        ASSERT_GE(t_.pending_samples.size(), 1600u) << "message " << message << ", asked " << asked;
        t_.pending_samples.erase(t_.pending_samples.begin(), t_.pending_samples.begin() + 1600);
        // Then on in whole packets, as the sound server hands them over.
        feed(platform::constant_frames(packet * (message % 4), {1000}), 1);
        while (t_.pending_samples.size() >= 1600)
            t_.pending_samples.erase(t_.pending_samples.begin(), t_.pending_samples.begin() + 1600);
    }
}

INSTANTIATE_TEST_SUITE_P(Capture, Next_message, ::testing::Values(48000u, 44100u, 16000u, 8000u, 96000u));

}  // namespace
