// The sentence queue: its language handlers and the group-head time, on a manual clock.
#include "pacing_fixture.h"
#include "core/subtitle/subtitle_pacer.h"
#include "core/subtitle/text_trans_queue.h"

#include <QStringList>

namespace {

// The queue runs on the fixture's io_context and sink with Manual_clock, so its display times are
// the fixture's elapsed() and move only with run_for_ms.
class Queue_pacing : public Pacing_fixture {
protected:
    Basic_text_trans_queue<Manual_clock> queue_{ioc_, sink_};

    // The pair is switched before the coroutine is spawned, and every result is queued before any
    // ready handler runs, so the first display already sees all of them while the clock stands
    // still.
    void start_with(int lang, const std::vector<nlohmann::json>& results)
    {
        queue_.switch_lang(lang);
        queue_.spawn_show_coro();
        for (const auto& r : results)
            queue_.process_result(r);
        run_ready_now();
    }

    // The pacer's own queue, read directly: the timed tests see units leave it once their display
    // time is over.
    const std::deque<Sentence_show_unit>& units() const { return queue_.pacer().queue; }
};

// The settings each language pair is expected to load: separators, piece size, share_time and the
// three length limits.
struct Handler_case {
    int lang;
    QString text_sep, trans_sep;
    int text_piece_size;
    float share_time;
    int unit_text_limit, group_text_limit, group_trans_limit;
};

class Queue_handlers : public Queue_pacing, public ::testing::WithParamInterface<Handler_case> {};

TEST_P(Queue_handlers, switch_lang_activates_the_pair)
{
    const Handler_case& c = GetParam();
    queue_.switch_lang(c.lang);
    const Text_trans_queue_lang_handler& h = queue_.active_handler();
    EXPECT_EQ(h.text_sep, c.text_sep);
    EXPECT_EQ(h.trans_sep, c.trans_sep);
    EXPECT_EQ(h.text_piece_size, c.text_piece_size);
    // Every pair has the delay factor 0.3.
    EXPECT_FLOAT_EQ(h.delay_factor, 0.3f);
    EXPECT_FLOAT_EQ(h.share_time, c.share_time);
    EXPECT_EQ(h.unit_text_limit, c.unit_text_limit);
    EXPECT_EQ(h.group_text_limit, c.group_text_limit);
    EXPECT_EQ(h.group_trans_limit, c.group_trans_limit);

    // Values outside 0..3 keep the pair.
    for (int other : {5, 4, -1}) {
        queue_.switch_lang(other);
        // The same address, not just equal values: an unknown value leaves the active handler
        // object in place.
        EXPECT_EQ(&queue_.active_handler(), &h);
    }
}

// Pairs 0 to 3 are zh2en, zh2ja, en2zh and ja2zh, as the cut cases name them. Only en2zh cuts its
// text at blanks, and only zh2en cuts its translation at blanks.
INSTANTIATE_TEST_SUITE_P(Cases, Queue_handlers,
                         ::testing::Values(Handler_case{0, "", " ", 33, 4.0f, 20, 30, 79},
                                           Handler_case{1, "", "", 33, 4.0f, 20, 30, 60},
                                           Handler_case{2, " ", "", 15, 4.0f, 50, 79, 30},
                                           Handler_case{3, "", "", 66, 4.0f, 40, 60, 30}));

TEST_F(Queue_pacing, starts_with_the_zh2en_pair_and_a_start_keeps_the_pair)
{
    // Before any switch_lang, the active pair has zh2en's blank translation separator.
    EXPECT_EQ(queue_.active_handler().trans_sep, " ");
    start_with(3, {});
    // The coroutine is broken, and its handlers run before the new spawn. The respawn must not
    // fall back to the starting pair: 66 is ja2zh's piece size.
    queue_.break_show_coro_throw();
    run_ready_now();
    queue_.spawn_show_coro();
    EXPECT_EQ(queue_.active_handler().text_piece_size, 66);
}

struct Cut_case {
    const char* name;
    int lang;
    std::string text, trans;
    // Lengths in UTF-16 units, one entry per unit, in queue order, in both vectors.
    std::vector<int> text_lengths;   // UTF-16 units
    std::vector<int> trans_lengths;
};

class Queue_cuts : public Queue_pacing, public ::testing::WithParamInterface<Cut_case> {};

TEST_P(Queue_cuts, result_becomes_units)
{
    const Cut_case& c = GetParam();
    queue_.switch_lang(c.lang);
    queue_.process_result(result_of(c.text, c.trans));
    ASSERT_EQ(units().size(), c.text_lengths.size());
    for (std::size_t i = 0; i < units().size(); ++i) {
        EXPECT_EQ(units()[i].text.size(), c.text_lengths[i]) << i;
        EXPECT_EQ(units()[i].trans.size(), c.trans_lengths[i]) << i;
    }
}

// en_words(40) has 9 one-digit and 31 two-digit words: 15 words "w1".."w15" take 9 × 2 + 6 × 3
// characters and 14 blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Queue_cuts,
    ::testing::Values(Cut_case{"en2zh_40_words_15_15_10", 2, en_words(40), chars(31), {50, 59, 39}, {11, 11, 9}},
                      Cut_case{"ja2zh_70_characters_66_and_4", 3, chars(70, "あ"), chars(20), {66, 4}, {10, 10}},
                      Cut_case{"zh2ja_translation_by_characters", 1, chars(40), chars(20, "あ"), {33, 7}, {10, 10}},
                      Cut_case{"zh2en_translation_by_words", 0, chars(40), "a b c", {33, 7}, {3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queue_pacing, en2zh_units_hold_15_words)
{
    queue_.switch_lang(2);
    queue_.process_result(result_of(en_words(40), chars(31)));
    ASSERT_EQ(units().size(), 3u);
    // Words are counted by splitting on a blank, so 15 pieces means 15 words.
    EXPECT_EQ(units()[0].text.split(' ').size(), 15);
    EXPECT_EQ(units()[1].text.split(' ').size(), 15);
    EXPECT_EQ(units()[2].text.split(' ').size(), 10);
}

TEST_F(Queue_pacing, a_66_character_unit_never_joins_a_display)
{
    // The 70 characters become units of 66 and 4. 66 is above the ja2zh unit and group text limits
    // of 40 and 60, so only the four-character result is shown, and the 66-character unit waits
    // unshown.
    start_with(3, {result_of(chars(4, "い"), "短"), result_of(chars(70, "あ"), chars(6))});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QString::fromStdString(chars(4, "い")));
    EXPECT_FALSE(units()[1].shown);
}

TEST_F(Queue_pacing, en2zh_joins_english_and_chinese_in_one_display)
{
    start_with(2, {result_of("Hello there", "你好"), result_of("how are you", "你好吗")});
    ASSERT_EQ(shown_.size(), 1u);
    // The two results are joined the way join_en_sentence and join_zh_sentence join, into one
    // display whose first unit is the group head.
    EXPECT_EQ(shown_[0].text, "Hello there, how are you");
    EXPECT_EQ(shown_[0].trans, "你好，你好吗");
    EXPECT_TRUE(units()[0].group_head);
    EXPECT_FALSE(units()[1].group_head);
}

struct Duration_case {
    const char* name;
    int text_len, trans_len;
    bool group_head;
    double total;
    float share_time;
    float group_head_factor;
    double expected;
};

class Show_duration : public ::testing::TestWithParam<Duration_case> {};

TEST_P(Show_duration, formula)
{
    const Duration_case& c = GetParam();
    QString text, trans;
    Text_trans_queue_zh2en_handler rules(text, trans);
    rules.share_time = c.share_time;
    Sentence_show_unit u;
    u.text = QString(c.text_len, 'x');
    u.trans = QString(c.trans_len, 'y');
    u.group_head = c.group_head;
    // The duration grows with the unit's total length: 0.3 × length / 20, plus share_time × length
    // / total, with the second term multiplied by group_head_factor for a group head.
    EXPECT_NEAR(Subtitle_pacer::show_duration(u, c.total, rules, c.group_head_factor), c.expected, 1e-5);
}

// group_head_of_29: 0.3 × 29 / 20 = 0.435, plus 4.0 × 29 × 1.3 / 30 ≈ 5.027, gives 5.4617. At 30
// characters the factor drops out, and 0.45 + 4.0 × 30 / 31 gives 4.321.
INSTANTIATE_TEST_SUITE_P(
    Cases, Show_duration,
    ::testing::Values(
        // 60 × 3.0 / 61 + 0.3 × 60 / 20
        Duration_case{"chinese_20_plus_40_alone", 20, 40, true, 61.0, 3.0f, 1.0f, 3.850819672},
        // 25 × 0.3 / 20 + 4.0 × 25 × 1.3 / 26: the share part is 1.3 times 4.0 × 25 / 26.
        Duration_case{"group_head_10_plus_15", 10, 15, true, 26.0, 4.0f, 1.3f, 5.375},
        Duration_case{"merged_unit_10_plus_15", 10, 15, false, 26.0, 4.0f, 1.3f, 4.221153846},
        Duration_case{"group_head_of_29", 14, 15, true, 30.0, 4.0f, 1.3f, 5.461666667},
        // Longer heads are timed like any other unit.
        Duration_case{"group_head_of_30", 15, 15, true, 31.0, 4.0f, 1.3f, 4.320967742}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queue_pacing, a_group_head_stays_longer_than_the_same_unit_merged_behind_another)
{
    const std::string trans15 = "abcdefghijklmno";
    // Alone, as its own group head: 5.375 s.
    start_with(0, {result_of(chars(10, "甲"), trans15)});
    // 5.3 s is short of the 5.375 s duration, and 5.4 s is past it.
    run_for_ms(5300);
    EXPECT_EQ(units().size(), 1u);
    run_for_ms(100);
    EXPECT_EQ(units().size(), 0u);
    // The coroutine is broken and allowed to finish before the second start spawns a new one on
    // the same queue.
    queue_.break_show_coro_throw();
    run_ready_now();

    // Merged behind a head of the same size: the head goes after 0.375 + 100 × 1.3 / 51 s; the
    // unit then stays 0.375 + 100 / 26 ≈ 4.22 s from there.
    shown_.clear();
    start_with(0, {result_of(chars(10, "乙"), trans15), result_of(chars(10, "甲"), trans15)});
    ASSERT_EQ(shown_.size(), 1u);
    run_for_ms(3000);
    ASSERT_EQ(units().size(), 1u);
    EXPECT_FALSE(units()[0].group_head);
    // At 7.2 s after the start the merged unit is still there, and it is gone by 7.3 s.
    run_for_ms(4200);
    EXPECT_EQ(units().size(), 1u);
    run_for_ms(100);
    EXPECT_EQ(units().size(), 0u);
}

TEST_F(Queue_pacing, a_result_lacking_its_members_is_skipped)
{
    queue_.switch_lang(2);
    // One result lacks trans and the other lacks text; neither throws, and neither adds a unit.
    EXPECT_NO_THROW(queue_.process_result({{"target", {{{"text", "hello"}}}}}));
    EXPECT_NO_THROW(queue_.process_result({{"target", {{{"trans", "你好"}}}}}));
    EXPECT_TRUE(units().empty());
}

}  // namespace
