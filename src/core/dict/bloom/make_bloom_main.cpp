// Writes the dictionary-entry filter from a list of headwords, one per line.
// usage: lanyin-make-bloom WORDS OUT [SALTS] [FALSE_POSITIVE_PROBABILITY]
// Possessive forms ("word's") are not headwords and are left out; so are empty lines.
#include "core/dict/bloom/bloom_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

// Reads headwords, sizes a Bloom filter for the distinct words, inserts them and writes the
// serialized filter.
int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::cerr << "usage: " << argv[0] << " WORDS OUT [SALTS] [FALSE_POSITIVE_PROBABILITY]\n";
        return 2;
    }
    // Opened in binary mode, so Windows line endings reach the loop intact and are stripped there
    // by hand.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
        return 1;
    }
    // A set drops duplicates, so the projected count is the number of distinct headwords.
    std::set<std::string> words;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // `size() > 2` keeps the bare "'s" as a word; only longer lines ending in "'s" are
        // dropped.
        const bool possessive = line.size() > 2 && line.compare(line.size() - 2, 2, "'s") == 0;
        if (!line.empty() && !possessive)
            words.insert(line);
    }

    bloom_filter::Parameters parameters;
    parameters.projected_element_count = words.size();
    if (argc > 3)
        parameters.salt_count = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    if (argc > 4)
        parameters.false_positive_probability = std::strtod(argv[4], nullptr);
    // Written with negations so that a NaN probability fails as well.
    if (parameters.salt_count == 0 || parameters.salt_count > 64 || !(parameters.false_positive_probability > 0)
        || !(parameters.false_positive_probability < 1)) {
        std::cerr << argv[0] << ": salts must be 1..64 and the probability between 0 and 1\n";
        return 2;
    }
    bloom_filter filter(parameters);
    for (const std::string& w : words)
        filter.insert(w);

    const std::string bytes = bloom_file_bytes(filter);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that failed to open also fails here, because the write sets the stream's error state.
    if (!out.flush()) {
        std::cerr << argv[0] << ": cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << argv[2] << ": " << words.size() << " headwords, " << filter.table_size() << " bits, "
              << filter.salt_count() << " salts\n";
    return 0;
}
