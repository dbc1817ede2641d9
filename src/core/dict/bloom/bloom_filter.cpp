#include "core/dict/bloom/bloom_filter.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/vector.hpp>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t read32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t read16(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

// splitmix64: a fixed sequence from the seed, so the same word list always gives the same file.
std::uint64_t next_random(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::uint32_t ap_hash(const unsigned char* p, std::size_t remaining, std::uint32_t h)
{
    while (remaining >= 8) {
        const std::uint32_t i1 = read32(p);
        const std::uint32_t i2 = read32(p + 4);
        h ^= (h << 7) ^ i1 * (h >> 3) ^ ~((h << 11) + (i2 ^ (h >> 5)));
        p += 8;
        remaining -= 8;
    }
    std::uint32_t loop = 0;
    if (remaining >= 4) {
        const std::uint32_t i = read32(p);
        h ^= ~((h << 11) + (i ^ (h >> 5)));
        loop = 1;
        p += 4;
        remaining -= 4;
    }
    if (remaining >= 2) {
        const std::uint32_t i = read16(p);
        if (loop & 1)
            h ^= (h << 7) ^ i * (h >> 3);
        else
            h ^= ~((h << 11) + (i ^ (h >> 5)));
        ++loop;
        p += 2;
        remaining -= 2;
    }
    if (remaining >= 1)
        h += (std::uint32_t(*p) ^ (h * 0xA5A5A5A5u)) + loop;
    return h;
}

std::uint64_t bloom_table_bits(std::uint64_t count, double p, unsigned salts)
{
    const double k = salts;
    const double bits = -k * double(count) / std::log(1.0 - std::pow(p, 1.0 / k));
    auto size = static_cast<std::uint64_t>(bits);
    return size + (size % 8 ? 8 - size % 8 : 0);
}

bloom_filter::bloom_filter(const Parameters& parameters)
    : salt_count_(parameters.salt_count),
      table_size_(bloom_table_bits(parameters.projected_element_count, parameters.false_positive_probability,
                                   parameters.salt_count)),
      bit_table_(table_size_ / 8, 0),
      projected_element_count_(parameters.projected_element_count),
      random_seed_(parameters.random_seed),
      desired_false_positive_probability_(parameters.false_positive_probability)
{
    std::uint64_t state = random_seed_;
    while (salt_.size() < salt_count_) {
        const auto salt = static_cast<std::uint32_t>(next_random(state));
        bool seen = false;
        for (std::uint32_t s : salt_)
            seen = seen || s == salt;
        if (!seen && salt != 0)
            salt_.push_back(salt);
    }
}

void bloom_filter::insert(const std::string& word)
{
    if (empty() || table_size_ == 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    for (std::uint32_t salt : salt_) {
        const std::uint64_t bit = ap_hash(bytes, word.size(), salt) % table_size_;
        bit_table_[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
    }
    ++inserted_element_count_;
}

bool bloom_filter::contains(const std::string& word) const
{
    if (empty())
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    for (std::uint32_t salt : salt_) {
        const std::uint64_t bit = ap_hash(bytes, word.size(), salt) % table_size_;
        if (!(bit_table_[bit / 8] & (1u << (bit % 8))))
            return false;
    }
    return true;
}

bool bloom_filter::consistent() const
{
    if (salt_.size() != salt_count_)
        return false;
    return salt_.empty() || (table_size_ > 0 && table_size_ <= std::uint64_t(bit_table_.size()) * 8);
}

template <class Archive>
void bloom_filter::serialize(Archive& ar, unsigned int /*version*/)
{
    ar & salt_count_;
    ar & table_size_;
    ar & bit_table_;
    ar & salt_;
    ar & projected_element_count_;
    ar & inserted_element_count_;
    ar & random_seed_;
    ar & desired_false_positive_probability_;
}

template void bloom_filter::serialize(boost::archive::binary_iarchive&, unsigned int);
template void bloom_filter::serialize(boost::archive::binary_oarchive&, unsigned int);
