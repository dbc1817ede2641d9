// The bounded queue between the sound server's thread and the capture coroutine.
#include "platform/linux/packet_queue.h"

#include <gtest/gtest.h>

namespace {

using platform::pulse::Packet;
using platform::pulse::Packet_queue;

TEST(Packet_queue, hands_out_packets_in_order_and_holes_as_silence)
{
    Packet_queue q(1000);
    const std::int16_t a[] = {1, 2, 3, 4};
    q.push(a, 2, 2);
    q.push(nullptr, 3, 2);
    EXPECT_EQ(q.next_frames(), 2u);

    Packet p;
    ASSERT_TRUE(q.pop(p));
    EXPECT_EQ(p.samples, std::vector<std::int16_t>({1, 2, 3, 4}));
    EXPECT_FALSE(p.silent);
    ASSERT_TRUE(q.pop(p));
    EXPECT_EQ(p.frames, 3u);
    EXPECT_TRUE(p.silent);
    EXPECT_EQ(p.samples, std::vector<std::int16_t>(6, 0));
    EXPECT_FALSE(q.pop(p));
    EXPECT_EQ(q.next_frames(), 0u);
}

TEST(Packet_queue, a_reader_that_falls_behind_loses_the_oldest_audio)
{
    Packet_queue q(100);
    std::vector<std::int16_t> frames(40);
    for (std::int16_t i = 0; i < 5; ++i) {
        frames[0] = i;
        q.push(frames.data(), 40, 1);
    }
    // 200 frames pushed into room for 100: the first three packets went.
    EXPECT_EQ(q.queued_frames(), 80u);
    EXPECT_EQ(q.dropped_frames(), 120u);
    Packet p;
    ASSERT_TRUE(q.pop(p));
    EXPECT_EQ(p.samples[0], 3);
}

}  // namespace
