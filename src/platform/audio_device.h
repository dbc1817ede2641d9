#pragma once
// Audio endpoints as the capture coroutine sees them: the default render endpoint (captured in
// loopback) or the default capture endpoint, an audio client on it with a mix format, and a
// capture client that hands out packets of 16-bit frames and says when one is ready. Result
// codes are 0 for success and a non-zero platform code otherwise, so the caller's diagnostics
// can print them.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

enum class Format_tag { pcm, ieee_float, extensible, other };
enum class Sub_format { none, pcm, ieee_float, other };

struct Wave_format {
    Format_tag tag = Format_tag::pcm;
    std::uint32_t raw_tag = 1;  // the platform's own tag value, for diagnostics
    Sub_format sub_format = Sub_format::none;
    std::uint16_t channels = 2;
    std::uint32_t sample_rate = 48000;
    std::uint16_t bits_per_sample = 16;
    std::uint16_t valid_bits_per_sample = 16;
    std::uint16_t block_align = 4;
    std::uint32_t avg_bytes_per_sec = 192000;
};

// The usual shared-mode mix format: 32-bit float in an extensible header.
inline Wave_format float_mix_format(std::uint16_t channels, std::uint32_t sample_rate)
{
    Wave_format f;
    f.tag = Format_tag::extensible;
    f.raw_tag = 0xFFFE;
    f.sub_format = Sub_format::ieee_float;
    f.channels = channels;
    f.sample_rate = sample_rate;
    f.bits_per_sample = 32;
    f.valid_bits_per_sample = 32;
    f.block_align = std::uint16_t(channels * 4);
    f.avg_bytes_per_sec = f.block_align * sample_rate;
    return f;
}

class Audio_client {
public:
    virtual ~Audio_client() = default;
    // Default device period in 100-ns units.
    virtual long get_device_period(std::int64_t& period) = 0;
    virtual long get_mix_format(Wave_format& format) = 0;
    // Shared mode; `loopback` captures what the endpoint plays and is refused on a capture
    // endpoint, as plain capture is on a render endpoint. The format is always 16-bit PCM.
    // In loopback no packets arrive while nothing plays on the endpoint.
    virtual long initialize(bool loopback, const Wave_format& format) = 0;
    // Set before start(). `ready` is called, on any thread (the sound server's own as a rule),
    // whenever there is news for the reader: the frames it asked for with set_ready_frames() are
    // waiting (and again after every further packet while they are), or the stream failed and the
    // next call says so. The reader waits for it instead of polling; it may find less than it
    // asked for when it looks. It is not called once the client is destroyed.
    virtual void set_ready_callback(std::function<void()> ready) = 0;
    // Any thread: how many frames must be waiting before `ready` is called; 1 (every packet)
    // until set. A reader that needs a certain amount of audio is woken once for it.
    virtual void set_ready_frames(std::uint32_t frames) = 0;
    virtual long start() = 0;
    virtual long stop() = 0;
    // Frames in the next packet, 0 when none is ready.
    virtual long get_next_packet_size(std::uint32_t& frames) = 0;
    // Interleaved int16 frames of the next packet; valid until release_buffer(). `silent`
    // means the packet is to be taken as silence whatever `data` holds.
    virtual long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) = 0;
    virtual long release_buffer(std::uint32_t frames) = 0;
};

class Audio_device {
public:
    virtual ~Audio_device() = default;
    virtual long activate(std::unique_ptr<Audio_client>& client) = 0;
};

class Audio_system {
public:
    virtual ~Audio_system() = default;
    // `render` asks for the default output (to capture in loopback), otherwise the default input.
    virtual long get_default_device(bool render, std::shared_ptr<Audio_device>& device) = 0;
};

// The desktop's sound server.
std::shared_ptr<Audio_system> default_audio_system();

}  // namespace platform
