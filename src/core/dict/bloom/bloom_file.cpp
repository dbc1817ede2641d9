#include "core/dict/bloom/bloom_file.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <cstring>
#include <sstream>

namespace {

const char signature[] = "serialization::archive";
constexpr std::size_t signature_size = sizeof signature - 1;
constexpr std::uint16_t archive_library_version = 17;

class Writer {
public:
    template <typename T>
    void put(T value)
    {
        // Little-endian, as on every machine the program runs on.
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out.append(bytes, sizeof(T));
    }
    void put_bytes(const void* data, std::size_t size) { out.append(static_cast<const char*>(data), size); }

    std::string out;
};

// Walks the archive's layout without building anything, so that a damaged file is refused
// before Boost sizes a vector from a count it contains.
class Layout_check {
public:
    explicit Layout_check(const std::string& bytes) : bytes_(bytes) {}

    bool archive_header()
    {
        std::uint64_t length = 0;
        std::uint16_t version = 0;
        if (!get(length) || length != signature_size || !skip(signature_size)
            || bytes_.compare(8, signature_size, signature) != 0 || !get(version) || version < 8)
            return false;
        unsigned char sizes[4];
        std::int32_t one = 0;
        return get_bytes(sizes, 4) && sizes[0] == sizeof(int) && sizes[1] == sizeof(long) && sizes[2] == sizeof(float)
            && sizes[3] == sizeof(double) && get(one) && one == 1;
    }

    bool filter_members()
    {
        std::uint32_t salt_count = 0;
        std::uint64_t table_size = 0;
        std::uint64_t bits = 0;
        std::uint64_t salts = 0;
        return skip(1 + 4) && get(salt_count) && get(table_size) && get(bits) && skip(bits) && get(salts)
            && salts <= remaining() / 4 && skip(salts * 4) && remaining() == 4 * 8;
    }

private:
    std::uint64_t remaining() const { return bytes_.size() - pos_; }
    bool skip(std::uint64_t n)
    {
        if (n > remaining())
            return false;
        pos_ += n;
        return true;
    }
    bool get_bytes(void* out, std::size_t n)
    {
        if (n > remaining())
            return false;
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    template <typename T>
    bool get(T& value)
    {
        return get_bytes(&value, sizeof(T));
    }

    const std::string& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string bloom_file_bytes(const bloom_filter& filter)
{
    Writer w;
    // Archive header: signature, library version, sizes of int, long, float and double, and an
    // int 1 by which a reader checks the byte order.
    w.put(std::uint64_t(signature_size));
    w.put_bytes(signature, signature_size);
    w.put(archive_library_version);
    for (std::size_t size : {sizeof(int), sizeof(long), sizeof(float), sizeof(double)})
        w.put(static_cast<unsigned char>(size));
    w.put(std::int32_t(1));
    // Object header: not tracked, class version 0.
    w.put(std::uint8_t(0));
    w.put(std::uint32_t(0));

    w.put(filter.salt_count());
    w.put(filter.table_size());
    w.put(std::uint64_t(filter.bit_table().size()));
    w.put_bytes(filter.bit_table().data(), filter.bit_table().size());
    w.put(std::uint64_t(filter.salts().size()));
    for (std::uint32_t salt : filter.salts())
        w.put(salt);
    w.put(filter.projected_element_count());
    w.put(filter.inserted_element_count());
    w.put(filter.random_seed());
    w.put(filter.desired_false_positive_probability());
    return std::move(w.out);
}

bool load_bloom_filter(const std::string& bytes, bloom_filter& filter)
{
    filter = bloom_filter();
    Layout_check layout(bytes);
    if (!layout.archive_header() || !layout.filter_members())
        return false;
    bloom_filter loaded;
    try {
        std::istringstream in(bytes);
        boost::archive::binary_iarchive archive(in);
        archive >> loaded;
    } catch (const std::exception&) {
        return false;
    }
    if (!loaded.consistent())
        return false;
    filter = std::move(loaded);
    return true;
}
