#pragma once
// A UTF-8 string indexed by code point: construction from bytes, the length in code points and
// the byte offset of the i-th code point.
#include <cstddef>
#include <string>
#include <vector>

class utf8_string {
public:
    utf8_string() = default;
    explicit utf8_string(const std::string& bytes);
    explicit utf8_string(const char* bytes);

    // Number of code points. A malformed byte counts as one code point of its own.
    std::size_t length() const { return offsets_.size(); }

    // Byte offset of code point i; length() gives the size in bytes.
    std::size_t byte_offset(std::size_t i) const;

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::vector<std::size_t> offsets_;
};
