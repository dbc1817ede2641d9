// The captured audio goes up as one binary message about every 100 ms, each with at least
// 1590 samples, and the two sample vectors trade places instead of being copied.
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

}  // namespace
