/*
 * Reads and writes minimal RIFF/WAVE files of 16-bit PCM. The reader walks the chunks after the
 * 12-byte header, takes channels and rate from "fmt ", and decodes "data" only once a format has
 * been seen. The writer always emits the fixed 44-byte layout.
 */
#include "wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The top byte is widened to 32 bits before the shift, so a value of 0x80 or more does not shift
// into the sign bit of int.
std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

void put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
}
void put16(std::string& s, std::uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

}  // namespace

bool read_wav(const std::string& path, Wav& out)
{
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return false;
    bool have_format = false;
    // Each chunk is an id and a little-endian size followed by the body; the loop stops when fewer
    // than 8 header bytes remain.
    for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
        const std::uint32_t size = le32(b + pos + 4);
        const unsigned char* body = b + pos + 8;
        // espeak-ng writes a streaming header whose data size may be larger than the file.
        const std::size_t avail = std::min<std::size_t>(size, bytes.size() - pos - 8);
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && avail >= 16) {
            // Format tag 1 is integer PCM; offset 14 holds bits per sample, and only 16 is
            // accepted.
            if (le16(body) != 1 || le16(body + 14) != 16)
                return false;
            out.channels = le16(body + 2);
            out.sample_rate = le32(body + 4);
            have_format = true;
        } else if (std::memcmp(b + pos, "data", 4) == 0 && have_format) {
            out.samples.resize(avail / 2);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = std::int16_t(le16(body + 2 * i));
            // A "data" chunk met before "fmt " falls through and is skipped, so its samples are
            // never read.
            return out.channels != 0;
        }
        // RIFF pads odd-sized chunks to an even length, hence the extra byte.
        pos += 8 + size + (size & 1);
    }
    return false;
}

bool write_wav(const std::string& path, const Wav& wav)
{
    const std::uint32_t data_bytes = std::uint32_t(wav.samples.size() * 2);
    std::string s = "RIFF";
    // 36 counts "WAVE", the 24-byte fmt chunk and the 8-byte data header; e.g. 100 samples give
    // 200 data bytes and a size of 236.
    put32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, wav.channels);
    put32(s, wav.sample_rate);
    // Byte rate, e.g. 22050 Hz mono gives 44100 bytes per second.
    put32(s, wav.sample_rate * wav.channels * 2);
    put16(s, std::uint16_t(wav.channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, data_bytes);
    for (std::int16_t x : wav.samples)
        put16(s, std::uint16_t(x));
    std::ofstream f(path, std::ios::binary);
    f.write(s.data(), std::streamsize(s.size()));
    return bool(f);
}
