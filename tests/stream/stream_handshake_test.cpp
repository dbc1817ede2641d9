// The WebSocket handshake carries the task's parameters, and the keep-alive starts right after it.
#include "stream_rig.h"

#include <gtest/gtest.h>

namespace {

struct Handshake_case {
    const char* mode;
    bool system_audio;
    bool vip;
    bool skip_trans;
    // The subprotocol list as the service records it (the token element masked).
    const char* protocols;
    const char* audio_src;
};

TEST(Stream_handshake, carries_mode_token_vip_client_and_audio_source)
{
    const Handshake_case cases[] = {
        {"en2zh-c", false, false, false,
         "subprotocols,lang#en,if_interim_results#true,trans_interval#6,token#***,vip#0,app#zer_azo", "microphone"},
        {"en2zh-c", false, false, true,
         "subprotocols,lang#en,if_interim_results#true,trans_interval#6,token#***,vip#0,app#zer_azo,skip-trans#true",
         "microphone"},
        {"zh2en", true, true, false,
         "subprotocols,lang#zh,if_interim_results#false,trans_interval#6,token#***,vip#1,app#zer_azo", "system"},
        {"zh2ja", true, false, false,
         "subprotocols,lang#zh2ja,if_interim_results#false,trans_interval#6,token#***,vip#0,app#zer_azo", "system"},
        {"en2zh-q", true, false, false,
         "subprotocols,lang#en2zh-xf,if_interim_results#false,trans_interval#6,token#***,vip#0,app#zer_azo", "system"},
        {"ja2zh-c", true, false, false,
         "subprotocols,lang#ja-jp,if_interim_results#true,trans_interval#6,token#***,vip#0,app#zer_azo", "system"},
        {"ja2zh-q", false, true, true,
         "subprotocols,lang#ja2zh-xf,if_interim_results#false,trans_interval#6,token#***,vip#1,app#zer_azo,skip-trans#true",
         "microphone"},
    };
    Stream_rig rig;
    for (const Handshake_case& c : cases) {
        SCOPED_TRACE(c.protocols);
        rig.log_in(user_token("u-1"), c.vip);
        rig.worker.use_system_audio = c.system_audio;
        rig.worker.skip_trans = c.skip_trans;
        const std::size_t before = rig.handshakes().size();
        ASSERT_TRUE(rig.start(c.mode));
        ASSERT_TRUE(wait_for([&] { return rig.events("open").size() == before + 1; }));

        const nlohmann::json h = rig.handshakes().back();
        EXPECT_EQ(h["method"], "GET");
        EXPECT_EQ(h["target"], "/v1/audio");
        EXPECT_EQ(h["headers"]["sec-websocket-protocol"], c.protocols);
        EXPECT_EQ(h["headers"]["audio-src"], c.audio_src);
        EXPECT_EQ(h["headers"]["host"], "localhost");
        // The service verified the token it received: exactly the one the login issued.
        EXPECT_EQ(h["credential"], "ok");
        EXPECT_EQ(h["status"], 101);
        // The audio source is the one the task asked for.
        EXPECT_EQ(rig.audio->last_request_was_render(), c.system_audio);

        EXPECT_TRUE(rig.worker.break_task());
        ASSERT_TRUE(rig.wait_stopped(int(before) + 1));
        EXPECT_EQ(rig.stopped.back(), QString());
    }
}

TEST(Stream_handshake, client_name_comes_from_the_configuration)
{
    Stream_rig rig;
    global::app_name = "lanyin-linux";
    rig.log_in();
    rig.worker.use_system_audio = false;
    ASSERT_TRUE(rig.start("zh2en"));
    ASSERT_TRUE(rig.wait_for_events("open", 1));
    EXPECT_EQ(rig.events("open")[0]["app"], "lanyin-linux");
}

TEST(Stream_keep_alive, first_pong_right_after_the_handshake_then_one_per_interval)
{
    Stream_rig rig;
    rig.log_in();
    rig.worker.pong_interval_ms = 300;
    rig.feed_audio(2000);
    ASSERT_TRUE(rig.start("en2zh-q"));
    ASSERT_TRUE(rig.wait_for_events("pong", 4));
    ASSERT_TRUE(rig.wait_for_events("audio", 1));

    const auto pongs = rig.events("pong");
    const auto audio = rig.events("audio");
    // Before any audio message; t_ms counts from the end of the handshake.
    EXPECT_LT(pongs[0]["t_ms"].get<double>(), audio[0]["t_ms"].get<double>());
    EXPECT_LT(pongs[0]["t_ms"].get<double>(), 200.0);
    for (std::size_t i = 1; i < 4; ++i) {
        const double gap = pongs[i]["t_ms"].get<double>() - pongs[i - 1]["t_ms"].get<double>();
        EXPECT_GE(gap, 290.0) << i;
        EXPECT_LT(gap, 600.0) << i;
    }
    for (const auto& p : pongs)
        EXPECT_EQ(p["bytes"], 0);
}

TEST(Stream_keep_alive, default_interval_is_ten_seconds)
{
    Stream_rig rig;
    rig.log_in();
    // More audio than the twelve messages need: on a loaded machine the messages grow and fewer
    // of them carry the same audio.
    rig.feed_audio(4000);
    ASSERT_TRUE(rig.start("zh2en"));
    ASSERT_TRUE(rig.wait_for_events("audio", 12));
    // Well past the first pong and far from the second.
    EXPECT_EQ(rig.events("pong").size(), 1u);
}

}  // namespace
