// The dictionary-entry filter: its hash, its file (written by our tool, read through Boost), the
// rate at which it admits words it was not built from, and the filter built into the program.
#include "core/dict/bloom/bloom_file.h"
#include "core/dict/bloom/bloom_filter.h"
#include "core/dict/data/bloom_resource.h"

#include <QTemporaryDir>
#include <boost/archive/binary_oarchive.hpp>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>

namespace {

// Values from a second implementation of the hash, written from its description.
TEST(Bloom_filter, ap_hash_of_each_tail_length)
{
    // The words run from 0 to 24 bytes, so the hash is checked on many remainder lengths; the
    // Chinese word counts in UTF-8 bytes, not characters. The empty word hashes to its salt
    // unchanged.
    struct Case {
        const char* word;
        std::uint32_t salt;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x12345678u, 0x12345678u},
        {"a", 0xAAAAAAAAu, 0x3C3C3C9Du},
        {"ab", 0x5A5A5A5Au, 0x70002516u},
        {"abc", 0x00000001u, 0xA5A57FB8u},
        {"hello", 0xDEADBEEFu, 0x6735ADD4u},
        {"dictionary", 0x01234567u, 0xCD4DA3BCu},
        {"pneumonoultramicroscopic", 0x89ABCDEFu, 0x93ADF7D1u},
        {"你好 world", 0xFFFFFFFFu, 0x8B85C668u},
        {"abcdefg", 0x0F0F0F0Fu, 0xCAADD439u},
        {"abcdefgh", 0x0F0F0F0Fu, 0xFAF1592Cu},
    };
    // The hash takes raw bytes and a length, so the string is reinterpreted as unsigned char; a
    // failing case prints its word.
    for (const Case& c : cases) {
        const std::string w = c.word;
        EXPECT_EQ(ap_hash(reinterpret_cast<const unsigned char*>(w.data()), w.size(), c.salt), c.hash) << w;
    }
}

TEST(Bloom_filter, table_size_of_the_supplied_filter)
{
    // 153,803 entries, 10 salts, p = 0.001: 2,211,328 bits (276,416 bytes).
    EXPECT_EQ(bloom_table_bits(153803, 0.001, 10), 2211328u);
    // The four values are the projected entry count, the false-positive rate, the salt count and a
    // seed; the archive test below reads the seed back through random_seed().
    bloom_filter filter({153803, 0.001, 10, 1});
    EXPECT_EQ(filter.bit_table().size(), 276416u);
    EXPECT_EQ(filter.salts().size(), 10u);
    // A set drops duplicates, so a size of 10 shows that all ten salts differ.
    EXPECT_EQ(std::set<std::uint32_t>(filter.salts().begin(), filter.salts().end()).size(), 10u);
}

TEST(Bloom_filter, an_empty_filter_admits_every_word)
{
    // A default-constructed filter holds no table; contains() then answers true for every word,
    // the empty one included, so a filter that was never loaded admits rather than rejects.
    const bloom_filter empty;
    EXPECT_TRUE(empty.empty());
    for (const char* w : {"", "hello", "qzxwv"})
        EXPECT_TRUE(empty.contains(w));
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which
// load_bloom_filter refuses like the file cut at zero below.
std::string read_file(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A random lower-case word of 6 to 12 letters that is not in `words`.
std::string non_word(std::mt19937& rng, const std::set<std::string>& words)
{
    std::uniform_int_distribution<int> length(6, 12);
    std::uniform_int_distribution<int> letter('a', 'z');
    // Draws again until the word is not in the set; with an empty set the first draw is returned.
    // Every draw uses the caller's generator, so a fixed seed gives the same words on each run.
    for (;;) {
        std::string w(length(rng), 'a');
        for (char& c : w)
            c = static_cast<char>(letter(rng));
        if (!words.count(w))
            return w;
    }
}

TEST(Bloom_filter, the_tool_writes_a_file_that_loads_admits_its_words_and_rejects_others)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath("words");
    const QString out = dir.filePath("filter.bloom");
    std::set<std::string> words;
    {
        // With a fixed seed the 20,000 words are the same on every run, and non_word keeps them
        // all distinct.
        std::mt19937 rng(7);
        std::ofstream f(list.toStdString());
        for (int i = 0; i < 20000; ++i) {
            const std::string w = non_word(rng, words);
            words.insert(w);
            f << w << "\n";
        }
        // After this block words holds 20,002 entries: the random ones plus the accented and the
        // spaced entry, which the tool must keep whole.
        f << "naïve\nice cream\ncat's\n\n";  // the possessive and the empty line are not entries
        words.insert("naïve");
        words.insert("ice cream");
    }
    // The tool is given the word list, the output path, 10 salts and the rate 0.001; its output is
    // discarded and only its exit status is checked.
    const std::string command = std::string(LANYIN_MAKE_BLOOM) + " " + list.toStdString() + " " + out.toStdString()
        + " 10 0.001 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    bloom_filter filter;
    ASSERT_TRUE(load_bloom_filter(read_file(out), filter));
    EXPECT_EQ(filter.salt_count(), 10u);
    // Both counts equal the 20,002 kept lines, so the tool sizes the table for exactly what it
    // inserts and skips the possessive and the blank line.
    EXPECT_EQ(filter.inserted_element_count(), words.size());
    EXPECT_EQ(filter.projected_element_count(), words.size());
    EXPECT_DOUBLE_EQ(filter.desired_false_positive_probability(), 0.001);
    EXPECT_EQ(filter.table_size(), bloom_table_bits(words.size(), 0.001, 10));
    // ASSERT stops at the first missing word: a Bloom filter must never reject a word it was built
    // from.
    for (const std::string& w : words)
        ASSERT_TRUE(filter.contains(w)) << w;

    // 200,000 other words: at p = 0.001 about 200 get through; the bounds are far outside chance.
    std::mt19937 rng(11);
    // A second seed gives other words, and non_word excludes the list, so every admitted word is a
    // false positive.
    int admitted = 0;
    const int trials = 200000;
    for (int i = 0; i < trials; ++i)
        admitted += filter.contains(non_word(rng, words));
    // The bounds are 80 and 400, against an expected 200.
    EXPECT_GT(admitted, trials * 0.0004);
    EXPECT_LT(admitted, trials * 0.002);
    EXPECT_FALSE(filter.contains("cat's"));
}

// Writes a small filter with our writer and with Boost's binary_oarchive, compares the bytes, then
// loads ours back.
TEST(Bloom_filter, the_file_is_boost_s_own_archive_of_library_version_17)
{
    // 50 projected entries, rate 0.01, 3 salts, seed 99.
    bloom_filter filter({50, 0.01, 3, 99});
    for (const char* w : {"one", "two", "three"})
        filter.insert(w);
    const std::string ours = bloom_file_bytes(filter);

    // The exact header: signature, version 17, sizes of int/long/float/double, byte-order int,
    // then the untracked object of class version 0.
    const std::string header("\x16\0\0\0\0\0\0\0serialization::archive\x11\0\x04\x08\x04\x08\x01\0\0\0\0\0\0\0\0", 45);
    EXPECT_EQ(ours.substr(0, 45), header);
    // Apart from the table, every term is a constant for a three-salt filter, so the size grows
    // only with bit_table().size().
    EXPECT_EQ(ours.size(), 45 + 4 + 8 + 8 + filter.bit_table().size() + 8 + 4 * 3 + 4 * 8);

    // Boost writes the same bytes, apart from its own library version.
    std::ostringstream boost_out;
    {
        // The archive lives in its own block so that it is finished before boost_out is read.
        boost::archive::binary_oarchive archive(boost_out);
        archive << filter;
    }
    std::string theirs = boost_out.str();
    ASSERT_EQ(theirs.size(), ours.size());
    // Offsets 30 and 31 hold the library version, the only bytes allowed to differ; copying ours
    // over them lets the rest compare whole.
    theirs[30] = ours[30];
    theirs[31] = ours[31];
    EXPECT_EQ(theirs, ours);

    bloom_filter loaded;
    ASSERT_TRUE(load_bloom_filter(ours, loaded));
    EXPECT_EQ(loaded.bit_table(), filter.bit_table());
    EXPECT_EQ(loaded.salts(), filter.salts());
    EXPECT_EQ(loaded.random_seed(), 99u);
    EXPECT_EQ(loaded.inserted_element_count(), 3u);
}

// Each damaged copy is loaded into a filter that already holds data, so the loader must both fail
// and clear it.
TEST(Bloom_filter, a_damaged_file_leaves_the_filter_empty)
{
    bloom_filter filter({50, 0.01, 3, 99});
    filter.insert("word");
    const std::string good = bloom_file_bytes(filter);
    // 45 + 4 + 8 = 57, where the eight-byte bit count starts.
    const std::size_t bits_count_at = 45 + 4 + 8;

    std::vector<std::pair<const char*, std::string>> damaged;
    // The cuts fall at nothing, inside the signature, one byte short of the 45-byte header, three
    // bytes into the bit count, and one byte short of the end.
    for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(44), bits_count_at + 3, good.size() - 1})
        damaged.emplace_back("truncated", good.substr(0, cut));
    damaged.emplace_back("trailing byte", good + "x");
    std::string huge_count = good;
    for (int i = 0; i < 8; ++i)
        huge_count[bits_count_at + i] = '\xFF';
    // Eight 0xFF bytes announce a count far larger than the bytes that follow.
    damaged.emplace_back("huge bit count", huge_count);
    std::string other_signature = good;
    // Byte 8 is the first character of the signature, just after its eight-byte length.
    other_signature[8] = 'S';
    damaged.emplace_back("signature", other_signature);
    std::string big_endian = good;
    // Rewrites the header's byte-order integer as it would read with the other byte order.
    big_endian[36] = 0;
    big_endian[39] = 1;
    damaged.emplace_back("byte order", big_endian);
    std::string salt_count = good;
    salt_count[45] = 4;  // four salts announced, three stored
    damaged.emplace_back("salt count", salt_count);
    // Zeroes the eight bytes at 49, just after the salt count, giving a filter with no table.
    std::string zero_table = good;
    for (int i = 0; i < 8; ++i)
        zero_table[49 + i] = 0;
    damaged.emplace_back("no table", zero_table);

    for (const auto& [what, bytes] : damaged) {
        // This is a copy of the filled filter, so empty() afterwards proves that the failed load
        // cleared it.
        bloom_filter loaded = filter;
        EXPECT_FALSE(load_bloom_filter(bytes, loaded)) << what;
        EXPECT_TRUE(loaded.empty()) << what;
    }
}

// Checks the filter compiled into the program: its parameters, common English headwords
// (capitalised 'Paris' included) and its false-positive rate.
TEST(Bloom_filter, the_built_in_filter_knows_the_english_headwords)
{
    bloom_filter filter;
    load_builtin_bloom_filter(filter);
    ASSERT_FALSE(filter.empty());
    EXPECT_EQ(filter.salt_count(), 10u);
    EXPECT_DOUBLE_EQ(filter.desired_false_positive_probability(), 0.001);
    EXPECT_GT(filter.inserted_element_count(), 70000u);
    for (const char* w : {"hello", "world", "light", "beautiful", "translate", "apple", "computer", "Paris"})
        EXPECT_TRUE(filter.contains(w)) << w;
    int admitted = 0;
    std::mt19937 rng(3);
    const std::set<std::string> none;
    for (int i = 0; i < 20000; ++i)
        admitted += filter.contains(non_word(rng, none) + "q");
    // The bound of 60 is three times the design rate of 0.001 on 20,000 probes.
    EXPECT_LT(admitted, 20000 * 0.003);
    // A phrase and a possessive must be rejected, matching the tool's dropping of 'cat's' above.
    EXPECT_FALSE(filter.contains("hello world"));
    EXPECT_FALSE(filter.contains("apple's"));
}

}  // namespace
