// End to end with the service's demo scenario: in each of the six modes the first sentence
// of the mode's language comes out of the worker as the subtitle pair the mode shows, and
// goes to the history.
#include "stream_rig.h"

#include <gtest/gtest.h>

namespace {

struct Mode_case {
    const char* mode;
    QList<QString> first_shown;
    QPair<QString, QString> first_final;
};

TEST(Stream_modes, each_mode_shows_the_demo_sentences)
{
    const QPair<QString, QString> zh_en{"欢迎使用岚音同传。", "Welcome to Lanyin simultaneous interpretation."};
    const QPair<QString, QString> zh_ja{"欢迎使用岚音同传。", "岚音同時通訳へようこそ。"};
    const QPair<QString, QString> en_zh{"Welcome to Lanyin simultaneous interpretation.", "欢迎使用岚音同传。"};
    const QPair<QString, QString> ja_zh{"岚音同時通訳へようこそ。", "欢迎使用岚音同传。"};
    const Mode_case cases[] = {
        {"zh2en", {zh_en.first, zh_en.second}, zh_en},
        {"zh2ja", {zh_ja.first, zh_ja.second}, zh_ja},
        {"en2zh-q", {en_zh.first, en_zh.second}, en_zh},
        // The growing sentence is shown before it is final, its first letter lowered.
        {"en2zh-c", {"welcome to Lanyin simultaneous", "欢迎使用岚音"}, en_zh},
        // Japanese interim results this short are not shown; the final one is.
        {"ja2zh-c", {ja_zh.first, ja_zh.second}, ja_zh},
        {"ja2zh-q", {ja_zh.first, ja_zh.second}, ja_zh},
    };
    nlohmann::json scenario = demo_scenario();
    scenario["interpretation"]["sentence_voice_ms"] = 600;
    for (const Mode_case& c : cases) {
        SCOPED_TRACE(c.mode);
        Stream_rig rig(scenario);
        rig.log_in();
        rig.feed_audio(3000);
        ASSERT_TRUE(rig.start(c.mode));
        ASSERT_TRUE(wait_for([&] { return !rig.subtitles.isEmpty() && !rig.history.isEmpty(); }));
        EXPECT_EQ(rig.subtitles.front(), c.first_shown);
        EXPECT_EQ(rig.history.front(), c.first_final);
        if (QString(c.mode) == "en2zh-c") {
            ASSERT_TRUE(wait_for([&] { return rig.subtitles.size() >= 2; }));
            EXPECT_EQ(rig.subtitles[1], QList<QString>({"welcome to Lanyin simultaneous interpretation.", "欢迎使用岚音同传。"}));
        }
        // The next sentences follow as the audio goes on.
        ASSERT_TRUE(wait_for([&] { return rig.history.size() >= 3; }));
        EXPECT_NE(rig.history[1], rig.history[0]);
    }
}

}  // namespace
