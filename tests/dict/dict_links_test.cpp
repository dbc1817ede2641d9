// The links of the pages and how the windows read them back.
#include "core/dict/dict_links.h"

#include <gtest/gtest.h>

namespace {

// Encodes like a URL path: space, '+' and '/' are escaped, letters, '~' and '.' stay, and each
// UTF-8 byte is escaped on its own (é becomes %C3%A9).
TEST(Dict_links, words_and_sentences_are_percent_encoded_without_plus)
{
    EXPECT_EQ(dict_link("ice cream"), "dict:ice%20cream");
    EXPECT_EQ(dict_link("café"), "dict:caf%C3%A9");
    EXPECT_EQ(dict_link("a+b/c~d"), "dict:a%2Bb%2Fc~d");
    EXPECT_EQ(pron_link(12, "It's 5 o'clock."), "pron:12:It%27s%205%20o%27clock.");

    // Each word, the empty one included, must come back unchanged through both link kinds; '100%'
    // shows that a literal percent is escaped and not read as an escape.
    for (const std::string word : {"ice cream", "你好", "a+b", "100%", ""}) {
        EXPECT_EQ(parse_dict_link(dict_link(word)), word);
        const auto pron = parse_pron_link(pron_link(7, word));
        ASSERT_TRUE(pron) << word;
        EXPECT_EQ(pron->example, 7);
        EXPECT_EQ(pron->text, word);
    }
    // The 'dict:' scheme must stand at the very start, so a pron link or a URL that merely
    // contains 'dict:' is refused.
    EXPECT_FALSE(parse_dict_link("pron:1:x"));
    EXPECT_FALSE(parse_dict_link("https://example.org/dict:x"));
}

TEST(Dict_links, only_one_or_two_digit_ordinals_make_a_pron_link)
{
    struct Case {
        const char* link;
        int example;  // -1: not a pron link
    };
    // Accepted: one or two plain digits, a leading zero, and an empty text. Refused: three digits,
    // no digits, signs, a missing second colon, an upper-case scheme and other link names.
    const Case cases[] = {
        {"pron:0:a", 0},      {"pron:42:a%20b", 42}, {"pron:07:x", 7},   {"pron:3:", 3},
        {"pron:123:x", -1},   {"pron::x", -1},       {"pron:a:x", -1},   {"pron:-1:x", -1},
        {"pron:1", -1},       {"pron:+1:x", -1},     {"PRON:1:x", -1},   {"show_more", -1},
    };
    for (const Case& c : cases) {
        const auto pron = parse_pron_link(c.link);
        EXPECT_EQ(pron.has_value(), c.example >= 0) << c.link;
        if (pron && c.example >= 0) {
            EXPECT_EQ(pron->example, c.example) << c.link;
        }
    }
    EXPECT_EQ(parse_pron_link("pron:42:a%20b")->text, "a b");
}

}  // namespace
