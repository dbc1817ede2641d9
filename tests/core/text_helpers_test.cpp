/*
 * Covers the small text helpers: HTML escaping, URL encoding and decoding, a phone number check,
 * guessing Chinese or English from the characters of a text, code point offsets in utf8_string,
 * and mapping an image format name to a file suffix.
 */
#include "core/text/utf8_string.h"
#include "core/text/text_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, html_escape)
{
    EXPECT_EQ(html_escape("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(html_escape("\"x\">"), "&quot;x&quot;&gt;");
    EXPECT_EQ(html_escape("你好"), "你好");
    EXPECT_EQ(html_escape(""), "");
}

TEST(Text, url_encode_and_decode)
{
    // A space becomes +, a slash becomes %2F, and letters, digits and -._~ pass unchanged. Every
    // other byte, including a zero byte, is percent-encoded.
    EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
    EXPECT_EQ(UrlEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(UrlEncode("-._~AZaz09"), "-._~AZaz09");
    EXPECT_EQ(UrlEncode(std::string("\0", 1)), "%00");

    EXPECT_EQ(UrlDecode("%e4%bd%a0"), "\xE4\xBD\xA0");
    // An escape cut short at the end of the text is dropped rather than kept as text.
    EXPECT_EQ(UrlDecode("ab%4"), "ab");
    EXPECT_EQ(UrlDecode("ab%"), "ab");
    EXPECT_EQ(UrlDecode("a+b"), "a b");
    EXPECT_EQ(UrlDecode("%41%4a"), "AJ");
    EXPECT_EQ(UrlDecode("%zz!"), std::string("\0!", 2));

    // Decoding whatever was encoded gives back the original bytes, including non-ASCII text and a
    // byte 0xFF.
    for (const std::string s : {"", "hello world", "你好, 世界 & more/?=#", "\x01\xFF"})
        EXPECT_EQ(UrlDecode(UrlEncode(s)), s);
}

TEST(Text, phone_number_check)
{
    for (const char* yes : {"12345678901", "1.5", "12a34", "1", "0000000000000000000000"})
        EXPECT_TRUE(is_phone_num(yes)) << yes;
    for (const char* no : {"", "+86123", "12ab", ".5", "1..2", "1 2 3"})
        EXPECT_FALSE(is_phone_num(no)) << no;
}

TEST(Text, language_guess)
{
    EXPECT_EQ(is_chinese_or_english("hello 世界"), 2);
    EXPECT_EQ(is_chinese_or_english("你好 ok"), 1);
    EXPECT_EQ(is_chinese_or_english(""), 1);
    // The result is 2 once English characters make up at least half the code points: here 2 of 4.
    // Empty text gives 1.
    EXPECT_EQ(is_chinese_or_english("ab你好"), 2);  // exactly half
    EXPECT_FLOAT_EQ(get_en_char_ratio(utf8_string("")), 0.0f);
    // The zero byte counts as a code point but not as an English character, giving 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(get_en_char_ratio(utf8_string(std::string("a\0", 2))), 0.5f);
}

TEST(Text, utf8_string_offsets)
{
    const utf8_string u("a你b");
    EXPECT_EQ(u.length(), 3u);
    // byte_offset(i) is the byte where code point i starts, and byte_offset(length()) is the total
    // size. 你 takes three bytes, so b starts at 4 and the end is at 5.
    EXPECT_EQ(u.byte_offset(0), 0u);
    EXPECT_EQ(u.byte_offset(1), 1u);
    EXPECT_EQ(u.byte_offset(2), 4u);
    EXPECT_EQ(u.byte_offset(3), 5u);
    // Broken sequences count one code point per stray byte and never read past the end.
    EXPECT_EQ(utf8_string("\xE4\xBD").length(), 2u);
    EXPECT_EQ(utf8_string("\x80\x80x").length(), 3u);
}

TEST(Text, image_suffix)
{
    // The result is lower case, and JPEG alone is shortened to jpg; other names are only lowered.
    EXPECT_EQ(normed_format("JPEG"), "jpg");
    EXPECT_EQ(normed_format("PNG"), "png");
    EXPECT_EQ(normed_format("jpg"), "jpg");
    EXPECT_EQ(normed_format("Jpeg2"), "jpeg2");
}

}  // namespace
