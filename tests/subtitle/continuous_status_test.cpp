// The continuous modes: which results replace the lines on screen, and what the lines become.
#include "pacing_fixture.h"
#include "core/subtitle/en_subtitle_status.h"
#include "core/subtitle/ja_subtitle_status.h"

namespace {

// Starts from result_of's final result, so rc, text and trans are as in a final; only is_final and
// stability change, and those two decide how each filter treats the line.
nlohmann::json interim(const std::string& text, double stability, const std::string& trans = "译文")
{
    nlohmann::json r = result_of(text, trans);
    r["target"][0]["is_final"] = false;
    r["target"][0]["stability"] = stability;
    return r;
}

// result_of already gives a final with stability 1.0; the wrapper only lets the cases read interim
// against final.
nlohmann::json final_result(const std::string& text, const std::string& trans = "译文")
{
    return result_of(text, trans);
}

// One call of a filter: on_screen goes into shown_text first, because the decisions compare the
// new line with what is already shown.
struct Continuous_case {
    const char* name;
    std::string on_screen;
    nlohmann::json result;
    // The return code: 0 when the line replaces the screen, 1 when it is ignored, and, in the
    // English cases only, 2 when a line is held back or does not replace a shorter one.
    int expected;
    // shown_text after the call; it equals on_screen whenever the result was not taken.
    std::string shown_after;
};

class En_filter : public ::testing::TestWithParam<Continuous_case> {};

TEST_P(En_filter, decides_and_updates)
{
    const Continuous_case& c = GetParam();
    En_subtitle_status en;
    en.shown_text = c.on_screen;
    EXPECT_EQ(en.process_en_result(c.result), c.expected);
    EXPECT_EQ(en.shown_text, c.shown_after);
}

// The first string is 29 bytes, and the added "r" makes 30, so the two cases below pin the English
// interim length limit between them.
const std::string bytes29 = "the quick brown fox jumps ove";
const std::string bytes30 = "the quick brown fox jumps over";

// English interims need a stability of at least 0.3 (0.25 fails even for 20 words) and 30 bytes.
// Finals lose only their first capital, even behind a leading blank. A 20-word line replaces a
// 15-byte one but not the 2-byte "Hi". A 26-word final keeps its last 4 words, the tail
// chop_sentence_en gives with unit 22. A target without stability, or no target at all, leaves the
// screen as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, En_filter,
    ::testing::Values(
        Continuous_case{"unstable_interim_ignored_however_long", "", interim(en_words(20), 0.25), 1, ""},
        Continuous_case{"interim_of_29_bytes_ignored", "", interim(bytes29, 0.5), 1, ""},
        Continuous_case{"interim_of_30_bytes_shown", "", interim(bytes30, 0.5), 0, bytes30},
        Continuous_case{"stability_0_3_is_enough", "", interim(bytes30, 0.3), 0, bytes30},
        Continuous_case{"short_final_shown", "", final_result("Hello"), 0, "hello"},
        Continuous_case{"capital_lowered", "", final_result("Hello world"), 0, "hello world"},
        Continuous_case{"capital_after_blank_lowered", "", final_result(" I am"), 0, " i am"},
        Continuous_case{"only_the_first_capital_lowered", "", final_result("I Am"), 0, "i Am"},
        Continuous_case{"a_long_line_does_not_replace_a_short_one", "Hi", final_result(en_words(20)), 2, "Hi"},
        Continuous_case{"a_long_line_replaces_a_15_byte_one", "fifteen bytes!!", final_result(en_words(20)), 0,
                        en_words(20)},
        Continuous_case{"tail_of_a_long_sentence", "", final_result(en_words(26)), 0,
                        "w23 w24 w25 w26"},
        Continuous_case{"target_lacking_stability_ignored", "x",
                        {{"target", {{{"text", "Hello"}, {"trans", "你好"}, {"is_final", true}}}}}, 1, "x"},
        Continuous_case{"no_target_ignored", "x", {{"rc", 0}}, 1, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(En_subtitle, short_finals_after_a_long_final_line_are_held_and_lead_the_next_line)
{
    En_subtitle_status en;
    // A 60-byte final sets last_final, and that is what makes the short finals after it be held.
    ASSERT_EQ(en.process_en_result(final_result(std::string(60, 'a'), "长句")), 0);
    ASSERT_TRUE(en.last_final);

    // 2: the short final goes to pending_text and pending_trans while the long line stays on
    // screen.
    EXPECT_EQ(en.process_en_result(final_result("Yes.", "是的。")), 2);
    EXPECT_EQ(en.shown_text, std::string(60, 'a'));
    EXPECT_EQ(en.pending_text, "Yes.");
    EXPECT_EQ(en.process_en_result(final_result("Ok", "好")), 2);
    // Held pieces are joined with ". " whatever they end with, so "Yes." and "Ok" give "Yes.. Ok".
    EXPECT_EQ(en.pending_text, "Yes.. Ok");
    EXPECT_EQ(en.pending_trans, "是的。. 好");

    // Too long to be held: shown behind the held sentences, and the held ones are used up.
    EXPECT_EQ(en.process_en_result(final_result("And then we went to the market", "然后我们去了市场")), 0);
    // The held text leads, joined to the new 30-byte line with ". ". Only the first character of
    // the combined line is lowered, so "Yes" becomes "yes" while "Ok" and "And" keep their
    // capitals.
    EXPECT_EQ(en.shown_text, "yes.. Ok. And then we went to the market");
    EXPECT_EQ(en.shown_trans, "是的。. 好. 然后我们去了市场");
    EXPECT_TRUE(en.pending_text.empty());
    EXPECT_TRUE(en.pending_trans.empty());
}

TEST(En_subtitle, nothing_is_held_after_an_interim_line)
{
    En_subtitle_status en;
    // An interim line, even a long and stable one, leaves last_final unset, so the short final
    // below is shown at once and lowered.
    ASSERT_EQ(en.process_en_result(interim(std::string(60, 'a'), 0.9)), 0);
    EXPECT_EQ(en.process_en_result(final_result("Yes.")), 0);
    EXPECT_EQ(en.shown_text, "yes.");
}

TEST(En_subtitle, a_member_of_the_wrong_kind_is_the_json_readers_error_and_changes_nothing)
{
    En_subtitle_status en;
    en.shown_text = "on screen";
    nlohmann::json r = final_result("Hello there");
    r["target"][0]["stability"] = "high";
    // The bad member surfaces from process_en_result as the JSON library's type_error, and
    // shown_text is untouched, so the member is read before any state changes.
    EXPECT_THROW(en.process_en_result(r), nlohmann::json::type_error);
    EXPECT_EQ(en.shown_text, "on screen");
}

class Ja_filter : public ::testing::TestWithParam<Continuous_case> {};

TEST_P(Ja_filter, decides_and_updates)
{
    const Continuous_case& c = GetParam();
    Ja_subtitle_status ja;
    ja.shown_text = c.on_screen;
    EXPECT_EQ(ja.process_result(c.result), c.expected);
    EXPECT_EQ(ja.shown_text, c.shown_after);
}

// Japanese interims need more than 8 characters and a stability above 0.55 (0.7 passes). Under a
// 42-byte line of 14 い, 9 あ (27 bytes) are ignored and 10 あ (30 bytes) replace it. A 93-byte final
// of 31 あ does not replace the 6-byte はい but does replace a 20-byte line, and it returns 1, not
// the English 2. A 50-character final keeps its last 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ja_filter,
    ::testing::Values(
        Continuous_case{"interim_of_8_characters_ignored", "", interim(chars(8, "あ"), 0.9), 1, ""},
        Continuous_case{"interim_of_9_characters_shown", "", interim(chars(9, "あ"), 0.7), 0, chars(9, "あ")},
        Continuous_case{"interim_below_0_6_ignored", "", interim(chars(20, "あ"), 0.55), 1, ""},
        Continuous_case{"interim_of_29_bytes_ignored_under_a_long_line", chars(14, "い"), interim(chars(9, "あ"), 0.7),
                        1, chars(14, "い")},
        Continuous_case{"interim_of_30_bytes_shown_under_a_long_line", chars(14, "い"),
                        interim(chars(10, "あ"), 0.7), 0, chars(10, "あ")},
        Continuous_case{"short_final_shown", "", final_result("はい"), 0, "はい"},
        Continuous_case{"a_long_line_does_not_replace_a_short_one", "はい", final_result(chars(31, "あ")), 1, "はい"},
        Continuous_case{"a_long_line_replaces_a_20_byte_one", "はいはいはいxx", final_result(chars(31, "あ")), 0,
                        chars(31, "あ")},
        Continuous_case{"tail_of_a_long_sentence", "", final_result(chars(40, "い") + chars(10, "あ")), 0,
                        chars(10, "あ")},
        Continuous_case{"target_lacking_is_final_ignored", "x",
                        {{"target", {{{"text", "はい"}, {"trans", "是"}, {"stability", 1.0}}}}}, 1, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ja_subtitle, the_translation_is_chopped_by_34_characters)
{
    Ja_subtitle_status ja;
    // 40 characters: the head of 34 goes, cut early at the comma.
    ASSERT_EQ(ja.process_result(final_result("はい", chars(30, "甲") + "，" + chars(9, "乙"))), 0);
    // The cut falls after the comma at index 30, so 31 characters go instead of 34, and the 9 乙
    // remain.
    EXPECT_EQ(ja.shown_trans, chars(9, "乙"));
}

}  // namespace
