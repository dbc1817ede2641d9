// The captured audio goes up as binary messages of 1600 samples, one per 100 ms of audio, each
// written once capture has made it up; the two sample vectors trade places instead of being
// copied.
#include "stream_rig.h"

#include <QTest>
#include <algorithm>
#include <set>
#include <gtest/gtest.h>

namespace {

TEST(Stream_audio, a_message_every_100_ms_with_at_least_1590_samples)
{
    Stream_rig rig;
    rig.log_in();
    rig.feed_audio(3000);
    ASSERT_TRUE(rig.start_task("en2zh-q"));
    // Queued behind the start: the vectors as the task reserved them, before the first message.
    std::set<const std::int16_t*> buffers;
    rig.on_worker([&] { buffers = {rig.task->pending_samples.data(), rig.task->sending_samples.data()}; });

    // Looked at now and then while streaming: with the vectors trading places at every message,
    // each buffer is seen in both roles.
    std::set<std::pair<const std::int16_t*, const std::int16_t*>> roles;
    ASSERT_TRUE(wait_for([&] {
        rig.on_worker([&] { roles.insert({rig.task->pending_samples.data(), rig.task->sending_samples.data()}); });
        QTest::qWait(7);
        return rig.events("audio").size() >= 25;
    }));
    EXPECT_EQ(roles.size(), 2u);
    ASSERT_TRUE(wait_for([&] { return rig.audio->packets_left() == 0; }, 10000));
    // The last captured samples go out with the next message.
    QTest::qWait(250);

    // Still the two vectors reserved at construction: the audio was never copied elsewhere.
    std::set<const std::int16_t*> after;
    rig.on_worker([&] { after = {rig.task->pending_samples.data(), rig.task->sending_samples.data()}; });
    EXPECT_EQ(after, buffers);

    EXPECT_TRUE(rig.break_started_task());
    ASSERT_TRUE(rig.wait_stopped());
    EXPECT_EQ(rig.stopped.front(), QString());

    const auto audio = rig.events("audio");
    std::vector<double> gaps;
    long long bytes = 0;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        const long long size = audio[i]["bytes"];
        EXPECT_GE(size, 1590 * 2) << i;
        EXPECT_EQ(size % 2, 0) << i;
        bytes += size;
        if (i > 0)
            gaps.push_back(audio[i]["t_ms"].get<double>() - audio[i - 1]["t_ms"].get<double>());
    }
    std::sort(gaps.begin(), gaps.end());
    const double median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 95.0);
    EXPECT_LE(median, 115.0);

    // 3 s at 48 kHz become 3 s at 16 kHz, less what the resampler still holds (under one
    // 1600-frame block, about 33 ms) and the last partial message.
    EXPECT_GT(bytes, 2 * 16000 * 28 / 10);
    EXPECT_LE(bytes, 2 * 16000 * 3);
    EXPECT_TRUE(rig.events("audio")[0]["voiced"].get<bool>());
}

TEST(Stream_audio, silence_is_streamed_too)
{
    Stream_rig rig;
    rig.log_in();
    rig.feed_audio(1000, 0);
    ASSERT_TRUE(rig.start("zh2en"));
    ASSERT_TRUE(rig.wait_for_events("audio", 5));
    for (const auto& a : rig.events("audio"))
        EXPECT_FALSE(a["voiced"].get<bool>());
}

// Capture's part played by the test: samples 0, 1, 2, ... (mod 30000) appended to
// pending_samples and offered to the stream, so each message's first and last sample, as the
// service records them, say which part of the audio it carried.
class Stream_pacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig_.log_in();
        // No packets: the scripted server stays silent and only the test captures.
        ASSERT_TRUE(rig_.start_task("en2zh-q"));
        // The first keep-alive follows the handshake, by when the stream waits for audio.
        ASSERT_TRUE(rig_.wait_for_events("pong", 1));
    }

    void capture(int count)
    {
        rig_.on_worker([&] {
            for (int i = 0; i < count; ++i)
                rig_.task->pending_samples.push_back(std::int16_t((captured_ + i) % 30000));
            rig_.task->offer_audio();
        });
        captured_ += count;
    }
    std::size_t pending()
    {
        std::size_t n = 0;
        rig_.on_worker([&] { n = rig_.task->pending_samples.size(); });
        return n;
    }

    Stream_rig rig_;
    int captured_ = 0;
};

TEST_F(Stream_pacing, each_message_is_the_next_1600_samples_in_order_and_a_stop_sends_no_rest)
{
    // One short of a message stays; the one that completes it sends exactly those 1600.
    capture(1599);
    capture(1);
    ASSERT_TRUE(wait_for([&] { return pending() == 0; }));
    // More than a message: the first 1600 go, the rest waits for the next.
    capture(2000);
    ASSERT_TRUE(wait_for([&] { return pending() == 400; }));
    capture(1200);
    ASSERT_TRUE(wait_for([&] { return pending() == 0; }));
    // A backlog of several messages at once, then small pieces offered one after another while
    // messages are being written: every message waits for the write before it.
    capture(5000);
    for (int i = 0; i < 40; ++i)
        capture(333);
    const int total = captured_;
    const std::size_t messages = std::size_t(total / 1600);
    ASSERT_TRUE(rig_.wait_for_events("audio", messages));
    ASSERT_TRUE(wait_for([&] { return pending() == std::size_t(total % 1600); }));

    // Stopped with the rest pending: it is not sent as a message of its own.
    ASSERT_TRUE(rig_.break_started_task());
    ASSERT_TRUE(rig_.wait_for_events("end", 1));
    const auto audio = rig_.events("audio");
    ASSERT_EQ(audio.size(), messages);
    for (std::size_t k = 0; k < audio.size(); ++k) {
        EXPECT_EQ(audio[k]["bytes"].get<int>(), 3200) << k;
        EXPECT_EQ(audio[k]["first"].get<int>(), int(1600 * k % 30000)) << k;
        EXPECT_EQ(audio[k]["last"].get<int>(), int((1600 * k + 1599) % 30000)) << k;
    }
    EXPECT_EQ(rig_.events("end").front()["audio_bytes"].get<long long>(), 3200LL * (long long)messages);
}

}  // namespace
