#pragma once
// Reading and writing 16-bit PCM WAV files for the sound-server tests.
#include <cstdint>
#include <string>
#include <vector>

struct Wav {
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::vector<std::int16_t> samples;  // interleaved

    double seconds() const { return channels && sample_rate ? double(samples.size()) / channels / sample_rate : 0.0; }
};

// False when the file is missing or not 16-bit PCM.
bool read_wav(const std::string& path, Wav& out);
bool write_wav(const std::string& path, const Wav& wav);
