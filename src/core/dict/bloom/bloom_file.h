#pragma once
// The filter's file: a Boost.Serialization binary archive (little-endian) of the filter's
// members, as written by archive library version 17. We write it byte by byte, so the file is
// the same whichever Boost builds it, and read it back through Boost's binary input archive.
#include "core/dict/bloom/bloom_filter.h"

#include <string>

// The archive of `filter`.
std::string bloom_file_bytes(const bloom_filter& filter);

// Loads an archive into `filter`. A file that is damaged, truncated, of another layout or with
// members that disagree leaves `filter` empty and gives false.
bool load_bloom_filter(const std::string& bytes, bloom_filter& filter);
