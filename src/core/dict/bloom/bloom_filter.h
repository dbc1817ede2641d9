#pragma once
// The dictionary-entry filter: a Bloom filter over the headwords the dictionary service knows,
// so that a text is sent to the dictionary only when it may be an entry. Its bit positions come
// from the 32-bit AP hash in its 8-byte-block form, one hash per salt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The AP hash of `size` bytes, started from `salt`.
std::uint32_t ap_hash(const unsigned char* data, std::size_t size, std::uint32_t salt);

class bloom_filter {
public:
    struct Parameters {
        std::uint64_t projected_element_count = 0;
        double false_positive_probability = 0.001;
        unsigned salt_count = 10;
        std::uint64_t random_seed = 0xA5A5A5A55A5A5A5AULL;
    };

    // An empty filter, which admits every word.
    bloom_filter() = default;
    // An empty table sized for the projected count at the wanted false-positive rate.
    explicit bloom_filter(const Parameters& parameters);

    void insert(const std::string& word);
    // True when the word may have been inserted; false when it certainly was not.
    bool contains(const std::string& word) const;

    bool empty() const { return salt_.empty(); }
    std::uint32_t salt_count() const { return salt_count_; }
    std::uint64_t table_size() const { return table_size_; }
    const std::vector<unsigned char>& bit_table() const { return bit_table_; }
    const std::vector<std::uint32_t>& salts() const { return salt_; }
    std::uint64_t projected_element_count() const { return projected_element_count_; }
    std::uint64_t inserted_element_count() const { return inserted_element_count_; }
    std::uint64_t random_seed() const { return random_seed_; }
    double desired_false_positive_probability() const { return desired_false_positive_probability_; }

    // Whether the members agree with each other (salt count, table size within the bits).
    bool consistent() const;

    // Boost.Serialization, in member order (defined for the binary archives only).
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);

private:
    std::uint32_t salt_count_ = 0;
    std::uint64_t table_size_ = 0;  // in bits
    std::vector<unsigned char> bit_table_;
    std::vector<std::uint32_t> salt_;
    std::uint64_t projected_element_count_ = 0;
    std::uint64_t inserted_element_count_ = 0;
    std::uint64_t random_seed_ = 0;
    double desired_false_positive_probability_ = 0;
};

// The table size in bits for `count` entries with `salts` hashes at rate `p`: the classic
// -k n / ln(1 - p^(1/k)), rounded up to whole bytes.
std::uint64_t bloom_table_bits(std::uint64_t count, double p, unsigned salts);
