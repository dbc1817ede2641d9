// Pacing of Chinese sentences with their English translation, on a manual clock.
#include "core/config/global_conf.h"
#include "pacing_fixture.h"
#include "core/subtitle/zh_subtitle_status.h"

#include <QStringList>

namespace {

class Zh_pacing : public Pacing_fixture {
protected:
    // Uses the fixture's io_context and sink with a Manual_clock, so time passes only when a test
    // runs it forward.
    Basic_zh_subtitle_status<Manual_clock> zh_{ioc_, sink_};

    // Starts the coroutine with `results` queued before its first tick.
    void start_with(const std::vector<nlohmann::json>& results)
    {
        // Only schedules the coroutine and marks it running; none of its code runs until
        // run_ready_now.
        zh_.spawn_show_coro();
        for (const auto& r : results)
            zh_.process_zh_result(r);
        run_ready_now();
    }

    // Counts every unit still in the pacer's queue, including units already shown.
    int queued() const { return static_cast<int>(zh_.pacer().queue.size()); }
};

TEST_F(Zh_pacing, seventy_characters_with_ten_words_queue_three_units)
{
    // The 70 characters are cut into pieces of at most 33 (33 + 33 + 4), and the ten words are
    // split four, four and two along with them.
    zh_.process_zh_result(result_of(chars(70), "one two three four five six seven eight nine ten"));
    ASSERT_EQ(queued(), 3);
    const std::vector<std::pair<int, QString>> expected = {
        {33, "one two three four"}, {33, "five six seven eight"}, {4, "nine ten"}};
    for (int i = 0; i < 3; ++i) {
        const Sentence_show_unit& u = zh_.pacer().queue[i];
        EXPECT_EQ(u.text.size(), expected[i].first);
        EXPECT_EQ(u.trans, expected[i].second);
        EXPECT_FALSE(u.shown);
        // Queued units are neither shown nor timed until the coroutine runs.
        EXPECT_EQ(u.start_time, 0.0);
    }
}

struct Ignored_case {
    const char* name;
    nlohmann::json result;
};

class Zh_ignored : public Zh_pacing, public ::testing::WithParamInterface<Ignored_case> {};

TEST_P(Zh_ignored, queues_nothing_and_does_not_throw)
{
    // Each case either lacks a usable first target or has a text that is blank once trimmed.
    EXPECT_NO_THROW(zh_.process_zh_result(GetParam().result));
    EXPECT_EQ(queued(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Zh_ignored,
    ::testing::Values(Ignored_case{"no_target", {{"rc", 0}}},
                      Ignored_case{"empty_target", {{"rc", 0}, {"target", nlohmann::json::array()}}},
                      Ignored_case{"target_not_an_array", {{"rc", 0}, {"target", {{"text", "你好"}}}}},
                      Ignored_case{"first_target_lacks_trans", {{"target", {{{"text", "你好"}}}}}},
                      Ignored_case{"first_target_lacks_text", {{"target", {{{"trans", "hello"}}}}}},
                      Ignored_case{"first_target_not_an_object", {{"target", {1, 2}}}},
                      Ignored_case{"blank_text", result_of(" \t\n ", "hello")},
                      Ignored_case{"not_an_object", nlohmann::json::array({1})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Zh_pacing, a_text_of_the_wrong_kind_is_the_json_readers_error_and_queues_nothing)
{
    nlohmann::json r = result_of("你好", "hello");
    r["target"][0]["trans"] = 5;
    // The JSON reader rejects the number before anything is queued, so the queue stays empty after
    // the throw.
    EXPECT_THROW(zh_.process_zh_result(r), nlohmann::json::type_error);
    EXPECT_EQ(queued(), 0);
}

TEST_F(Zh_pacing, white_space_is_trimmed_and_the_queue_holds_at_most_100_units)
{
    zh_.process_zh_result(result_of("  你好 \n", " hello  "));
    ASSERT_EQ(queued(), 1);
    EXPECT_EQ(zh_.pacer().queue[0].text, "你好");
    EXPECT_EQ(zh_.pacer().queue[0].trans, "hello");
    // 40 pieces of 33 characters each; the third result finds room for 19 of them.
    for (int i = 0; i < 3; ++i)
        zh_.process_zh_result(result_of(chars(33 * 40), "word"));
    EXPECT_EQ(queued(), 100);
}

TEST_F(Zh_pacing, a_single_unit_stays_its_time_and_the_line_is_blanked_ten_seconds_after_it_was_shown)
{
    // 20 + 40 characters: 60 × 3.0 / 61 + 0.3 × 60 / 20 ≈ 3.85 s.
    start_with({result_of(chars(20), chars(40, "a"))});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text.size(), 20);
    // The first tick shows the first unit at time 0.
    EXPECT_EQ(shown_[0].at, 0.0);

    run_for_ms(3800);
    EXPECT_EQ(queued(), 1);
    // The unit's time of about 3.85 s ends between the checks at 3.8 s and 3.9 s, so the unit is
    // gone by 3.9 s.
    run_for_ms(100);
    EXPECT_EQ(queued(), 0);

    // Still on screen at exactly 10 s, blanked on the first tick after.
    run_for_ms(6100);
    EXPECT_EQ(shown_.size(), 1u);
    run_for_ms(100);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_TRUE(shown_[1].text.isEmpty() && shown_[1].trans.isEmpty());
    // 3.8 + 0.1 + 6.1 + 0.1 s have passed, so the blank comes 10.1 s after the display it clears.
    EXPECT_NEAR(shown_[1].at, 10.1, 1e-9);

    // The blank is emitted once; later ticks with an empty queue show nothing.
    run_for_ms(20000);
    EXPECT_EQ(shown_.size(), 2u);
}

struct Merge_case {
    const char* name;
    std::string text1, trans1, text2, trans2;
    QString joined_text, joined_trans;
};

class Zh_merge : public Zh_pacing, public ::testing::WithParamInterface<Merge_case> {};

TEST_P(Zh_merge, two_short_units_are_shown_together_in_one_emission)
{
    const Merge_case& c = GetParam();
    start_with({result_of(c.text1, c.trans1), result_of(c.text2, c.trans2)});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.joined_text);
    EXPECT_EQ(shown_[0].trans, c.joined_trans);
    // The second unit is marked shown but stays in the queue.
    EXPECT_TRUE(zh_.pacer().queue[1].shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Zh_merge,
    ::testing::Values(
        Merge_case{"comma_between", "一二三四五六七八九十", "one two", "十九八七六五四三二一", "three four",
                   "一二三四五六七八九十，十九八七六五四三二一", "one two, three four"},
        Merge_case{"after_punctuation", "一二三四五六七八九。", "One two.", "十九八七六五四三二一", "Three four",
                   "一二三四五六七八九。十九八七六五四三二一", "One two. Three four"},
        // The leading punctuation of the display is trimmed before it is shown.
        Merge_case{"display_trimmed", "，一二三", ", one", "四五六", "two", "一二三，四五六", "one, two"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Zh_pacing, a_unit_over_19_characters_is_not_merged_and_follows_when_the_first_expires)
{
    // 5 + 3 of 32 in all: 8 × 3.0 / 32 + 0.3 × 8 / 20 = 0.87 s.
    start_with({result_of(chars(5), "a b"), result_of(chars(20, "二"), "c d")});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QString::fromStdString(chars(5)));
    EXPECT_FALSE(zh_.pacer().queue[1].shown);

    // The 32 is 5 + 3 of this unit and 20 + 3 of the waiting one, plus one. The end at 0.87 s
    // falls between 0.8 s and 0.9 s, so the next unit appears at 0.9 s.
    run_for_ms(800);
    EXPECT_EQ(shown_.size(), 1u);
    run_for_ms(100);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].text, QString::fromStdString(chars(20, "二")));
    EXPECT_EQ(shown_[1].trans, "c d");
    EXPECT_NEAR(shown_[1].at, 0.9, 1e-9);
}

TEST_F(Zh_pacing, a_merged_display_stays_until_every_unit_of_it_has_expired)
{
    // A and B (10 + 4 each) are shown together; C (20 characters) cannot join them.
    // A: 14 × 3.0 / 53 + 0.21 ≈ 1.00 s, removed at 1.1 s; B then starts its own time:
    // 14 × 3.0 / 39 + 0.21 ≈ 1.29 s, removed at 2.4 s, when C replaces the display.
    start_with({result_of(chars(10, "甲"), "aaaa"), result_of(chars(10, "乙"), "bbbb"),
                result_of(chars(20, "丙"), "cccc")});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].trans, "aaaa, bbbb");

    run_for_ms(1100);
    // At 1.1 s A is gone but B and C remain, and the display that holds A and B is not emitted
    // again.
    EXPECT_EQ(queued(), 2);
    EXPECT_EQ(shown_.size(), 1u);
    run_for_ms(1200);
    EXPECT_EQ(shown_.size(), 1u);
    run_for_ms(100);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].trans, "cccc");
    // B's 1.29 s, counted from 1.1 s, ends between 2.3 s and 2.4 s, which is when C is shown.
    EXPECT_NEAR(shown_[1].at, 2.4, 1e-9);
}

TEST_F(Zh_pacing, a_backlog_shortens_the_shared_time_but_not_the_per_character_time)
{
    // Alone, 10 + 10 stays 20 × 3.0 / 21 + 0.3 ≈ 3.16 s. Behind it wait two units of 33 + 40
    // that cannot join: 20 × 3.0 / 167 + 0.3 ≈ 0.66 s.
    start_with({result_of(chars(10), chars(10, "a")), result_of(chars(33, "乙"), chars(40, "b")),
                result_of(chars(33, "丙"), chars(40, "c"))});
    run_for_ms(600);
    EXPECT_EQ(shown_.size(), 1u);
    run_for_ms(100);
    ASSERT_EQ(shown_.size(), 2u);
    // The shortened 0.66 s ends between 0.6 s and 0.7 s.
    EXPECT_NEAR(shown_[1].at, 0.7, 1e-9);
}

TEST_F(Zh_pacing, timing_follows_the_configured_tunables)
{
    // The defaults are saved and put back at the end; no ASSERT stands in between to skip the
    // restore.
    const float share = global::zh_share_show_time;
    const float delay = global::zh_delay_time_factor;
    global::zh_share_show_time = 1.0f;
    global::zh_delay_time_factor = 0.0f;
    // 60 × 1.0 / 61 ≈ 0.98 s.
    start_with({result_of(chars(20), chars(40, "a"))});
    run_for_ms(900);
    EXPECT_EQ(queued(), 1);
    // With no delay term the unit ends at 0.98 s and is gone by the check at 1.0 s.
    run_for_ms(100);
    EXPECT_EQ(queued(), 0);
    global::zh_share_show_time = share;
    global::zh_delay_time_factor = delay;
}

TEST_F(Zh_pacing, spawning_while_running_changes_nothing_and_a_new_start_is_empty)
{
    start_with({result_of("你好", "hello")});
    ASSERT_TRUE(zh_.running());
    // A second spawn while the coroutine runs keeps the queue and the current display.
    zh_.spawn_show_coro();
    run_ready_now();
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(zh_.pacer().current_text, "你好");

    zh_.break_show_coro_throw();
    run_ready_now();
    EXPECT_FALSE(zh_.running());
    EXPECT_EQ(stopped_, 1);

    // After the stop, a new spawn starts from an empty queue and blank current texts.
    zh_.spawn_show_coro();
    EXPECT_TRUE(zh_.running());
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(zh_.pacer().current_text.isEmpty() && zh_.pacer().current_trans.isEmpty());
}

TEST_F(Zh_pacing, a_stop_ends_the_coroutine_without_waiting_for_the_tick)
{
    start_with({});
    ASSERT_TRUE(zh_.running());
    zh_.break_show_coro_throw();
    // No time passes: the cancelled wait alone ends it.
    run_ready_now();
    EXPECT_FALSE(zh_.running());
    EXPECT_EQ(stopped_, 1);
}

TEST_F(Zh_pacing, a_stop_before_the_coroutine_ran_ends_it_before_its_first_tick)
{
    zh_.spawn_show_coro();
    EXPECT_TRUE(zh_.running());
    zh_.process_zh_result(result_of("你好", "hello"));
    // Stopped before the first tick, so the queued result is never shown.
    zh_.break_show_coro_throw();
    run_ready_now();
    EXPECT_FALSE(zh_.running());
    EXPECT_EQ(stopped_, 1);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(Zh_pacing, destroying_a_component_with_a_waiting_coroutine_reports_nothing)
{
    {
        // Destroyed at the end of this scope while its coroutine waits on the clock.
        Basic_zh_subtitle_status<Manual_clock> other(ioc_, sink_);
        other.spawn_show_coro();
        run_ready_now();
        ASSERT_TRUE(other.running());
    }
    // The abandoned coroutine is resumed with the cancelled wait and must not touch its owner.
    run_ready_now();
    EXPECT_EQ(stopped_, 0);
}

}  // namespace
