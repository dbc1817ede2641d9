// Chopping, splitting and joining of subtitle text.
#include "core/subtitle/chop_sentence.h"
#include "core/subtitle/join_sentence.h"
#include "core/subtitle/split_sentence.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {

// `n` repetitions of a UTF-8 code point or word.
std::string repeat(const std::string& s, int n)
{
    // Appends whole byte strings, so a multi-byte UTF-8 character is repeated intact.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Words w1 .. wn joined by single blanks; `mark` words get a trailing character.
std::string words(int n, int marked = 0, char mark = ',')
{
    std::string out;
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            out += ' ';
        out += "w" + std::to_string(i);
        // Only word number `marked` gets the mark; the default 0 matches no word, since counting
        // starts at 1.
        if (i == marked)
            out += mark;
    }
    return out;
}

// unit is the chop function's second argument, and expected is the tail it must return.
struct Chop_case {
    const char* name;
    std::string text;
    int unit;
    std::string expected;
};

class Chop_zh : public ::testing::TestWithParam<Chop_case> {};

TEST_P(Chop_zh, keeps_the_tail)
{
    EXPECT_EQ(chop_sentence_zh(GetParam().text, GetParam().unit), GetParam().expected);
}

// With unit 10, 12 characters stay whole and 13 lose their first 10. The 29- and 30-character
// texts are cut at 20 unless a comma, full stop or question mark sits in the window: a full stop
// at index 19 cuts at 20, a question mark at index 21 cuts at 22, and marks at index 13 or 22
// leave the cut at 20. The 500 characters with unit 40 lose 400. The 20 ASCII letters and 10 wide
// characters make 30 code points, so unit 20 drops exactly the letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Chop_zh,
    ::testing::Values(
        Chop_case{"empty", "", 10, ""},
        Chop_case{"at_most_unit_plus_2_unchanged", repeat("字", 12), 10, repeat("字", 12)},
        Chop_case{"unit_plus_3_loses_unit", repeat("字", 13), 10, repeat("字", 3)},
        // T = 20, window j = 15..22: the comma at index 14 makes j = 15 the first candidate, so
        // the cut is there even though another comma sits closer to T.
        Chop_case{"earliest_punctuation_in_window_wins",
                  repeat("字", 14) + "，" + repeat("字", 3) + "，" + repeat("字", 10), 10,
                  repeat("字", 3) + "，" + repeat("字", 10)},
        Chop_case{"full_stop_cuts", repeat("字", 19) + "。" + repeat("字", 10), 10, repeat("字", 10)},
        Chop_case{"question_mark_at_window_end_cuts", repeat("字", 21) + "？" + repeat("字", 8), 10,
                  repeat("字", 8)},
        Chop_case{"ascii_comma_cuts", repeat("字", 16) + "," + repeat("字", 13), 10, repeat("字", 13)},
        Chop_case{"punctuation_after_window_ignored", repeat("字", 22) + "," + repeat("字", 7), 10,
                  repeat("字", 2) + "," + repeat("字", 7)},
        Chop_case{"punctuation_before_window_ignored", repeat("字", 13) + "，" + repeat("字", 16), 10,
                  repeat("字", 10)},
        // The exclamation mark and the ideographic comma are no cut points: cut at T.
        Chop_case{"exclamation_is_no_cut_point", repeat("字", 16) + "！" + repeat("字", 13), 10,
                  repeat("字", 10)},
        Chop_case{"ideographic_comma_is_no_cut_point", repeat("あ", 17) + "、" + repeat("字", 12), 10,
                  repeat("字", 10)},
        Chop_case{"largest_threshold_is_ten_units", repeat("字", 500), 40, repeat("字", 100)},
        Chop_case{"mixed_widths_count_code_points", repeat("a", 20) + repeat("字", 10), 20, repeat("字", 10)}),
    [](const auto& info) { return std::string(info.param.name); });

class Chop_en : public ::testing::TestWithParam<Chop_case> {};

TEST_P(Chop_en, keeps_the_last_words)
{
    EXPECT_EQ(chop_sentence_en(GetParam().text, GetParam().unit), GetParam().expected);
}

// The tail of words(n) from word `from` on.
std::string words_from(int n, int from, int marked = 0, char mark = ',')
{
    const std::string all = words(n, marked, mark);
    std::size_t pos = 0;
    for (int i = 1; i < from; ++i)
        pos = all.find(' ', pos) + 1;
    return all.substr(pos);
}

// With unit 22 a 25-word text is kept whole. A 26-word one keeps words 21 to 26 after a comma on
// word 20, words 22 to 26 after a full stop on word 21, and words 23 to 26 when neither is in
// reach, which a question mark does not change. Each blank separates words, so "a b c d e  f g"
// holds 8 words and " a b c d e f" holds 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, Chop_en,
    ::testing::Values(
        Chop_case{"up_to_25_words_unchanged", words(25), 22, words(25)},
        Chop_case{"comma_word_20_of_26_cuts_after_it", words(26, 20), 22, words_from(26, 21, 20)},
        Chop_case{"full_stop_cuts_too", words(26, 21, '.'), 22, words_from(26, 22, 21, '.')},
        Chop_case{"without_punctuation_cut_at_threshold", words(26), 22, words_from(26, 23)},
        Chop_case{"question_mark_is_no_cut_point", words(26, 20, '?'), 22, words_from(26, 23, 20, '?')},
        // Double blanks make an empty word that counts and survives in the tail.
        Chop_case{"double_blank_is_an_empty_word", "a b c d e  f g", 2, "e  f g"},
        Chop_case{"leading_blank_is_an_empty_first_word", " a b c d e f", 2, "b c d e f"}),
    [](const auto& info) { return std::string(info.param.name); });

// A piece_count of −1 leaves the number of pieces open; a positive count fixes it, padding with
// empty pieces.
struct Split_case {
    const char* name;
    QString text;
    QString sep;
    int piece_size;
    int piece_count;
    QStringList expected;
};

class Split : public ::testing::TestWithParam<Split_case> {};

TEST_P(Split, pieces)
{
    const Split_case& c = GetParam();
    // out starts non-empty and no expected list holds "left over", so split_sentence replaces the
    // list's contents rather than appending.
    QStringList out{"left over"};
    split_sentence(c.text, out, c.sep, c.piece_size, c.piece_count);
    EXPECT_EQ(out, c.expected);
}

// QString counts UTF-16 units, so chars(n) is n units long, the measure piece_size uses.
QString chars(int n, QChar c = QChar(0x5b57))
{
    return QString(n, c);
}

// With no count, 70 characters by 33 give 33, 33 and 4. With a count, each piece takes ceil(total
// / count): 31 characters into 3 give 11, 11 and 9 even though 31 fits in 33, and 10 words into 3
// give 4, 4 and 2. A text that fits with no count comes back as it was, double blanks included,
// while a text that is cut has its blanks closed up.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        Split_case{"empty_text_is_one_empty_piece", "", "", 33, -1, {""}},
        Split_case{"short_word_padded_to_count", "abc", " ", 15, 3, {"abc", "", ""}},
        Split_case{"seventy_characters_by_33", chars(70), "", 33, -1, {chars(33), chars(33), chars(4)}},
        Split_case{"ten_words_into_three", "a b c d e f g h i j", " ", 15, 3, {"a b c d", "e f g h", "i j"}},
        Split_case{"fits_kept_unsplit_and_not_rejoined", "a  b", " ", 15, -1, {"a  b"}},
        Split_case{"blanks_compressed_when_cut", "a  b c", " ", 2, -1, {"a b", "c"}},
        Split_case{"count_caps_the_pieces", "a b c d e", " ", 15, 2, {"a b c", "d e"}},
        // ceil(4 / 3) = 2: the words run out before the count is reached.
        Split_case{"trailing_pieces_empty", "a b c d", " ", 15, 3, {"a b", "c d", ""}},
        Split_case{"characters_of_a_translation", chars(31), "", 33, 3, {chars(11), chars(11), chars(9)}},
        Split_case{"empty_translation_into_count", "", " ", 15, 2, {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Split, a_character_outside_the_bmp_is_two_units)
{
    QStringList out;
    split_sentence(QString::fromUtf8("😀a"), out, "", 1, -1);
    // The emoji is a surrogate pair, so with piece size 1 the pair and the "a" make three pieces,
    // and the pair itself is split.
    EXPECT_EQ(out.size(), 3);
}

struct Join_case {
    const char* name;
    // join appends piece to acc in place, so one case shape serves the English, Chinese and
    // Japanese joiners.
    void (*join)(QString&, const QString&);
    QString acc;
    QString piece;
    QString expected;
};

class Join : public ::testing::TestWithParam<Join_case> {};

TEST_P(Join, appends)
{
    QString acc = GetParam().acc;
    GetParam().join(acc, GetParam().piece);
    EXPECT_EQ(acc, GetParam().expected);
}

// English: a piece that is only a question mark, after trimming and with a full-width one taken as
// ASCII, adds "?". Dots add nothing. A leading comma on the piece gives the same result as none.
// After a full stop a blank separates, otherwise ", ". When acc ends in punctuation, the piece's
// leading mark is dropped. Chinese and Japanese put a full-width comma between, unless acc ends in
// 。 or ？ or the piece starts with a mark. An empty acc takes the piece whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, Join,
    ::testing::Values(
        Join_case{"en_question_mark_only", join_en_sentence, "Hello", "?", "Hello?"},
        Join_case{"en_full_width_question_mark_only", join_en_sentence, "Hello", " ？ ", "Hello?"},
        Join_case{"en_dots_add_nothing", join_en_sentence, "Hello.", "...", "Hello."},
        Join_case{"en_leading_comma_trimmed", join_en_sentence, "Hello", ", world", "Hello, world"},
        Join_case{"en_after_full_stop_blank", join_en_sentence, "Hello.", "World", "Hello. World"},
        Join_case{"en_plain_comma", join_en_sentence, "Hello", "world", "Hello, world"},
        Join_case{"en_empty_piece_nothing", join_en_sentence, "Hello", "", "Hello"},
        Join_case{"en_empty_acc_takes_piece", join_en_sentence, "", ", world", ", world"},
        Join_case{"en_trim_after_punctuated_line", join_en_sentence, "Hi,", ". there", "Hi, there"},
        Join_case{"zh_comma_between", join_zh_sentence, "你好", "世界", "你好，世界"},
        Join_case{"zh_after_full_stop", join_zh_sentence, "你好。", "世界", "你好。世界"},
        Join_case{"zh_piece_starting_with_punctuation", join_zh_sentence, "你好", "？世界", "你好？世界"},
        Join_case{"zh_empty_acc_takes_piece", join_zh_sentence, "", "世界", "世界"},
        Join_case{"ja_like_zh", join_ja_sentence, "こんにちは", "世界", "こんにちは，世界"},
        Join_case{"ja_after_question_mark", join_ja_sentence, "本当？", "はい", "本当？はい"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
