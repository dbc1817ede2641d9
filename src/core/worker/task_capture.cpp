// The interpretation task's capture coroutine: woken by the audio endpoint whenever a packet is
// ready, it mixes every frame to mono, resamples to 16 kHz, appends the samples for the stream
// and wakes the stream as soon as a message's worth is there.
#include "core/worker/interpretation_task.h"

#include "core/errors/error_text.h"
#include "platform/audio_device.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <chrono>
#include <cmath>
#include <cstring>
#include <libresample.h>
#include <limits>
#include <easylogging++.h>

namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* device_error = "录取系统音频出错, 请检查你的音频设备";
constexpr int block_frames = 1600;
// The longest wait without a packet before the silence setting is read again.
constexpr auto settings_check_interval = std::chrono::seconds(1);
// Above this many pending samples (2 s) the sender is far behind and new packets are dropped.
constexpr std::size_t max_pending_samples = 32000;

// The client always captures 16-bit integer PCM with the device's channels and rate; only a
// float mix format can be asked for that way.
bool coerce_to_int16(platform::Wave_format& f)
{
    using platform::Format_tag;
    using platform::Sub_format;
    switch (f.tag) {
    case Format_tag::ieee_float:
        f.tag = Format_tag::pcm;
        f.raw_tag = 1;
        break;
    case Format_tag::extensible:
        if (f.sub_format != Sub_format::ieee_float) {
            LOG(ERROR) << "capture: the sound server's sample format can not be read as 16-bit samples";
            return false;
        }
        f.valid_bits_per_sample = 16;
        f.sub_format = Sub_format::pcm;
        break;
    default:
        LOG(ERROR) << "capture: sample format " << f.raw_tag << " can not be read as 16-bit samples";
        return false;
    }
    f.bits_per_sample = 16;
    f.block_align = std::uint16_t(f.channels * 2);
    f.avg_bytes_per_sec = std::uint32_t(f.block_align) * f.sample_rate;
    return true;
}

// Stops the client on every way out once it has started.
class Client_stop_on_exit {
public:
    explicit Client_stop_on_exit(platform::Audio_client& client) : client_(client) {}
    ~Client_stop_on_exit()
    {
        const long hr = client_.stop();
        if (hr != 0)
            LOG(ERROR) << "capture: the sound stream did not stop: " << hr;
    }
    Client_stop_on_exit(const Client_stop_on_exit&) = delete;
    Client_stop_on_exit& operator=(const Client_stop_on_exit&) = delete;

private:
    platform::Audio_client& client_;
};

struct Resampler_close {
    void operator()(void* handle) const { resample_close(handle); }
};
using Resampler = std::unique_ptr<void, Resampler_close>;

}  // namespace

double Interpretation_task::cal_resample_ratio(unsigned rate)
{
    if (rate < 100) {
        resample_ratio = 10.0;
        return rate == 0 ? std::numeric_limits<double>::infinity() : 16000.0 / rate;
    }
    const double ratio = 16000.0 / rate;
    resample_ratio = std::clamp(ratio, 0.1, 10.0);
    return ratio;
}

void Interpretation_task::do_capture(std::shared_ptr<platform::Audio_device> device, net::yield_context yield)
{
    const auto fail = [this] { set_exit_err(device_error); };

    std::unique_ptr<platform::Audio_client> client;
    long hr = device->activate(client);
    if (hr != 0) {
        LOG(ERROR) << "capture: the sound device could not be opened: " << hr;
        return fail();
    }
    if (stop_requested)
        return;

    std::int64_t period = 0;
    hr = client->get_device_period(period);
    if (hr != 0) {
        LOG(ERROR) << "capture: the sound device's period is unknown: " << hr;
        return fail();
    }
    if (stop_requested)
        return;

    platform::Wave_format format;
    hr = client->get_mix_format(format);
    if (hr != 0) {
        LOG(ERROR) << "capture: the sound device's sample format is unknown: " << hr;
        return fail();
    }
    if (!coerce_to_int16(format))
        return fail();
    if (stop_requested)
        return;

    hr = client->initialize(settings_.use_system_audio, format);
    if (hr != 0) {
        LOG(ERROR) << "capture: the sound stream could not be set up: " << hr;
        return fail();
    }
    if (stop_requested)
        return;

    // The client tells us when a packet is ready, from the sound server's thread: the wake-up
    // is posted to the worker's loop (one thread, like every part of the task), where it cuts
    // the wait short. A wake-up that comes while the coroutine is busy finds no wait to cut, but
    // then the packet it announces is already queued and the drain that follows takes it.
    client->set_ready_callback([weak = weak_from_this(), &ioc = ioc_] {
        net::post(ioc, [weak] {
            if (const auto self = weak.lock())
                self->capture_timer.cancel();
        });
    });

    hr = client->start();
    if (hr != 0) {
        LOG(ERROR) << "capture: the sound stream did not start: " << hr;
        return fail();
    }
    Client_stop_on_exit stop_client(*client);
    if (stop_requested)
        return;
    LOG(INFO) << "capture: " << format.sample_rate << " Hz, " << format.channels << " channels, a packet about every "
              << period / 10000 << " ms";

    resample_in_pos = 0;
    cal_resample_ratio(format.sample_rate);
    Resampler resampler(resample_open(1, resample_ratio, resample_ratio));
    if (!resampler) {
        LOG(ERROR) << "capture: no resampler for the ratio " << resample_ratio;
        return fail();
    }

    unsigned total_frames = 0;
    unsigned passes = 0;
    // The silence rule counts in windows of the configured minutes, from the start of each.
    auto window_start = Clock::now();
    bool audio_seen = false;
    const auto next_packet_size = [&](std::uint32_t& frames) {
        const long result = client->get_next_packet_size(frames);
        if (result != 0)
            LOG(ERROR) << "capture: the next packet's size is unknown (pass " << passes << ", " << total_frames << " frames): " << result;
        return result == 0;
    };

    for (;; ++passes) {
        // Drain everything the device holds.
        std::uint32_t packet_frames = 0;
        if (!next_packet_size(packet_frames))
            return fail();
        if (packet_frames != 0) {
            while (packet_frames != 0) {
                const std::int16_t* data = nullptr;
                std::uint32_t frames = 0;
                bool silent = false;
                hr = client->get_buffer(data, frames, silent);
                if (hr != 0) {
                    LOG(ERROR) << "capture: a packet could not be read (pass " << passes << ", " << total_frames << " frames): " << hr;
                    return fail();
                }
                if (frames == 0) {
                    LOG(ERROR) << "capture: an empty packet (pass " << passes << ", " << total_frames << " frames)";
                } else if (pending_samples.size() < max_pending_samples) {
                    resample(data, frames, format.channels, resampler.get(), silent);
                }
                total_frames += frames;
                hr = client->release_buffer(frames);
                if (hr != 0) {
                    LOG(ERROR) << "capture: a packet could not be released (pass " << passes << ", " << total_frames << " frames): " << hr;
                    return fail();
                }
                if (!next_packet_size(packet_frames))
                    return fail();
            }
            audio_seen = true;
            offer_audio();
        }

        // Woken when the packets that complete the next message are in, not for every packet.
        client->set_ready_frames(frames_for_next_message());
        // A packet that came in meanwhile was held against the count asked for before: look again.
        if (!next_packet_size(packet_frames))
            return fail();
        if (packet_frames != 0)
            continue;

        // The setting is read at every pass, so a change applies to the running task.
        const int minutes = settings_.no_audio_timeout_minutes ? settings_.no_audio_timeout_minutes->load() : 5;
        const auto window_end = window_start + std::chrono::milliseconds(static_cast<long long>(minutes) * settings_.capture_minute_ms);
        const auto now = Clock::now();
        if (now >= window_end) {
            if (!audio_seen) {
                set_exit_err("超过" + std::to_string(minutes) +
                             "分钟没有检测到麦克风(或系统)声音, 语音任务自动结束, 请重新开始, 可在设置调整最长静默时间");
                return;
            }
            window_start = now;
            audio_seen = false;
            continue;
        }

        // Until the next packet, or the end of the window; at least once a second, so that a
        // setting changed meanwhile is seen in time.
        boost::system::error_code ec;
        capture_timer.expires_at(std::min(window_end, now + settings_check_interval));
        capture_timer.async_wait(yield[ec]);
        if (stop_requested)
            return;
        // A cancelled wait is the client's wake-up.
        if (ec && ec != net::error::operation_aborted) {
            set_exit_err("任务已终止, 请重新开始, 详细信息: async_wait3, " + error_detail(ec));
            return;
        }
    }
}

std::uint32_t Interpretation_task::frames_for_next_message() const
{
    const std::size_t missing = message_samples - pending_samples.size() % message_samples;
    // Each device frame makes resample_ratio samples, give or take one sample's worth of frames
    // at either end; asking for a little less than the packets that complete the message never
    // wakes capture after them, only, now and then, one packet before them.
    const double frames_per_sample = 1.0 / resample_ratio;
    const double frames = std::floor(double(missing) * frames_per_sample) - std::ceil(frames_per_sample) - 1 -
                          double(resample_in_pos);
    return std::uint32_t(std::clamp(frames, 1.0, double(max_pending_samples) * frames_per_sample));
}

void Interpretation_task::resample(const std::int16_t* data, unsigned frames, unsigned short channels, void* handle,
                                bool silent)
{
    for (unsigned i = 0; i < frames; ++i) {
        float v = 0.0f;
        if (!silent) {
            float sum = 0.0f;
            for (unsigned c = 0; c < channels; ++c)
                sum += data[std::size_t(i) * channels + c];
            const float mean = sum / channels;
            v = mean < 0 ? float(mean / 32768.0) : float(mean / 32767.0);
        }
        resample_in[resample_in_pos++] = v;
        if (resample_in_pos == block_frames)
            convert_resample_input(handle);
    }
    // The packet's samples go on at once rather than when a block is full: a full block is a
    // third of a message at 48 kHz, and waiting for it would hold the message back by as much.
    if (resample_in_pos > 0)
        convert_resample_input(handle);
}

void Interpretation_task::convert_resample_input(void* handle)
{
    int used = 0;
    int n = resample_process(handle, resample_ratio, resample_in.data(), resample_in_pos, 0, &used,
                             resample_out.data(), block_frames);
    n = std::max(n, 0);
    for (int k = 0; k < n; ++k) {
        const double x = std::clamp(double(resample_out[k]), -0.9999, 0.9999);
        resample_out_i16[k] = std::int16_t(std::lround(x >= 0 ? x * 32767.0 : x * 32768.0));
    }
    pending_samples.insert(pending_samples.end(), resample_out_i16.begin(), resample_out_i16.begin() + n);

    resample_in_pos -= used;
    if (resample_in_pos == block_frames)
        resample_in_pos = 0;  // a full block and nothing consumed: the block is dropped
    else if (resample_in_pos > 0)
        std::memmove(resample_in.data(), resample_in.data() + used, sizeof(float) * resample_in_pos);
}
