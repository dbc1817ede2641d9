// Latency and cost of an interpretation task streaming to the local service over TLS on loopback:
// how old the audio of each message is when the message reaches the service, counted from the
// moment the sound server handed over the packet that held it, and the share of a core the whole
// task (capture, resampling, TLS, WebSocket) takes.
//
// The audio comes from PulseAudio when a server answers (the default source; under
// scripts/with-test-env.sh the monitor of a null sink, which delivers all the time), the hand-over
// being the time the client's read callback queued the packet; otherwise, or with "scripted",
// from a scripted server that readies a 10 ms packet of 48 kHz stereo every 10 ms on a thread of
// its own, the hand-over being the moment it does. The service notes when each audio message
// arrived, on the same monotonic clock; arrival bounds "written" from above by the loopback hop
// (tens of microseconds).
//
// A 16 kHz sample s stands for device frame s / ratio, so the hand-over of each sample is that of
// the packet holding its frame. The service's records give each message's size in order, so
// message m holds the samples after those of the messages before it.
//
// usage: stream_bench [SECONDS] [pulse|scripted]
#include "core/config/global_conf.h"
#include "core/worker/audio_worker.h"
#include "core/worker/interpretation_task.h"
#include "local_service.h"
#include "platform/linux/audio_pulse_client.h"
#include "platform/linux/pulse_connection.h"
#include "stream_rig.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double target_oldest_p99_ms = 110.0;
constexpr double target_median_ms = 60.0;

long long mono_ns(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

double process_cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The packets the capture coroutine took, in order: when each was handed over and the device
// frames it held. Written on the worker thread, read once the task has ended.
struct Hand_over_log {
    struct Packet {
        long long handed_over_ns;
        long long first_frame;
    };
    std::mutex mutex;
    std::vector<Packet> packets;
    long long frames = 0;
    unsigned rate = 0;

    void add(Clock::time_point handed_over, std::uint32_t n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        packets.push_back({mono_ns(handed_over), frames});
        frames += n;
    }
    // When the packet holding device frame `frame` was handed over; -1 past the end.
    long long handed_over_of(long long frame, std::size_t& hint) const
    {
        while (hint + 1 < packets.size() && packets[hint + 1].first_frame <= frame)
            ++hint;
        if (frame >= frames)
            return -1;
        return packets[hint].handed_over_ns;
    }
};

// PulseAudio's own client, with the hand-over of every packet it gives out noted.
class Timing_client : public platform::Audio_client {
public:
    Timing_client(std::unique_ptr<platform::Audio_client> inner, Hand_over_log& log)
        : inner_(std::move(inner)), pulse_(dynamic_cast<platform::pulse::Pulse_client&>(*inner_)), log_(log)
    {
    }
    long get_device_period(std::int64_t& period) override { return inner_->get_device_period(period); }
    long get_mix_format(platform::Wave_format& format) override { return inner_->get_mix_format(format); }
    long initialize(bool loopback, const platform::Wave_format& format) override
    {
        log_.rate = format.sample_rate;
        return inner_->initialize(loopback, format);
    }
    void set_ready_callback(std::function<void()> ready) override { inner_->set_ready_callback(std::move(ready)); }
    void set_ready_frames(std::uint32_t frames) override { inner_->set_ready_frames(frames); }
    long start() override { return inner_->start(); }
    long stop() override { return inner_->stop(); }
    long get_next_packet_size(std::uint32_t& frames) override { return inner_->get_next_packet_size(frames); }
    long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) override
    {
        const long hr = inner_->get_buffer(data, frames, silent);
        if (hr == 0 && frames > 0)
            log_.add(pulse_.handed_over(), frames);
        return hr;
    }
    long release_buffer(std::uint32_t frames) override { return inner_->release_buffer(frames); }

private:
    std::unique_ptr<platform::Audio_client> inner_;
    platform::pulse::Pulse_client& pulse_;
    Hand_over_log& log_;
};

// A server that readies a 10 ms packet of 48 kHz stereo every 10 ms, by the clock, and says so.
class Scripted_client : public platform::Audio_client {
public:
    explicit Scripted_client(Hand_over_log& log) : log_(log) { packet_.resize(480 * 2); }
    ~Scripted_client() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    long get_device_period(std::int64_t& period) override
    {
        period = 100000;
        return 0;
    }
    long get_mix_format(platform::Wave_format& format) override
    {
        format = platform::float_mix_format(2, 48000);
        return 0;
    }
    long initialize(bool, const platform::Wave_format& format) override
    {
        log_.rate = format.sample_rate;
        return 0;
    }
    void set_ready_callback(std::function<void()> ready) override { ready_ = std::move(ready); }
    void set_ready_frames(std::uint32_t frames) override { ready_frames_ = frames; }
    long start() override
    {
        thread_ = std::thread([this] { serve(); });
        return 0;
    }
    long stop() override { return 0; }
    long get_next_packet_size(std::uint32_t& frames) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frames = taken_ < ready_at_.size() ? 480 : 0;
        return 0;
    }
    long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) override
    {
        Clock::time_point handed_over;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            handed_over = ready_at_[taken_];
        }
        for (std::size_t i = 0; i < 480; ++i) {
            const double t = double(taken_ * 480 + i) / 48000.0;
            const auto v = std::int16_t(8000 * std::sin(2 * M_PI * 220.0 * t));
            packet_[2 * i] = v;
            packet_[2 * i + 1] = v;
        }
        taken_ = taken_ + 1;
        log_.add(handed_over, 480);
        data = packet_.data();
        frames = 480;
        silent = false;
        return 0;
    }
    long release_buffer(std::uint32_t) override { return 0; }

private:
    void serve()
    {
        const Clock::time_point start = Clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        for (long long k = 1; !closing_; ++k) {
            if (wake_.wait_until(lock, start + std::chrono::milliseconds(10 * k), [this] { return closing_; }))
                break;
            ready_at_.push_back(Clock::now());
            const bool enough = (ready_at_.size() - taken_) * 480 >= ready_frames_;
            lock.unlock();
            if (ready_ && enough)
                ready_();
            lock.lock();
        }
    }

    Hand_over_log& log_;
    std::vector<std::int16_t> packet_;
    std::function<void()> ready_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false;
    std::vector<Clock::time_point> ready_at_;
    std::atomic<std::size_t> taken_{0};
    std::atomic<std::uint32_t> ready_frames_{1};
    std::thread thread_;
};

class Timing_device : public platform::Audio_device {
public:
    Timing_device(std::shared_ptr<platform::Audio_device> pulse, Hand_over_log& log) : pulse_(std::move(pulse)), log_(log) {}
    long activate(std::unique_ptr<platform::Audio_client>& client) override
    {
        if (!pulse_) {
            client = std::make_unique<Scripted_client>(log_);
            return 0;
        }
        std::unique_ptr<platform::Audio_client> inner;
        const long hr = pulse_->activate(inner);
        if (hr == 0)
            client = std::make_unique<Timing_client>(std::move(inner), log_);
        return hr;
    }

private:
    std::shared_ptr<platform::Audio_device> pulse_;
    Hand_over_log& log_;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// The middle value, or the mean of the two in the middle. (A message's samples fall into ten
// packets of equal size, so the two middle values of its ages lie a packet apart.)
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

const char* verdict(double value, double target)
{
    return value <= target ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const bool want_scripted = argc > 2 && std::strcmp(argv[2], "scripted") == 0;

    std::shared_ptr<platform::Audio_device> pulse;
    if (!want_scripted) {
        platform::pulse::Connection probe;
        if (probe.connect() == 0) {
            probe.stop();
            if (platform::default_audio_system()->get_default_device(false, pulse) != 0)
                pulse.reset();
        }
    }

    Local_service service;
    Hand_over_log log;
    // The worker runs the loop; the task is started through its own interface with the timed
    // device (microphone mode: the default source delivers all the time).
    Audio_worker_thr worker;
    worker.start();
    Task_settings settings;
    settings.trans_type = "en2zh-q";
    settings.user_token = user_token();
    settings.use_system_audio = false;
    auto task = std::make_shared<Interpretation_task>(worker.io_context(), settings, Task_events{});
    task->start(std::make_shared<Timing_device>(pulse, log));
    // Let the connection and the sound server settle before measuring.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = process_cpu_seconds();
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = process_cpu_seconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    task->request_stop();
    run_on_worker(worker.io_context(), [&] { task->close_objects_in_task(); });
    wait_for([&] { return !task->running(); }, 1000);
    run_on_worker(worker.io_context(), [&] { task.reset(); });

    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.rate == 0 || log.packets.empty()) {
        std::fprintf(stderr, "no audio was captured\n");
        return 1;
    }
    const double frames_per_sample = double(log.rate) / 16000.0;
    std::vector<double> sample_ms;  // one figure per sample
    std::vector<double> oldest_ms;  // the oldest sample of each message
    std::vector<double> gaps_ms;    // between arrivals
    std::vector<long long> sizes;
    long long sent = 0;
    long long last_arrival = -1;
    std::size_t hint = 0;
    for (const auto& r : service.records()) {
        if (r.value("event", "") != "audio")
            continue;
        const long long arrived = r.at("mono_ns").get<long long>();
        const long long samples = r.at("bytes").get<long long>() / 2;
        sizes.push_back(samples);
        if (last_arrival >= 0)
            gaps_ms.push_back(double(arrived - last_arrival) / 1e6);
        last_arrival = arrived;
        for (long long s = sent; s < sent + samples; ++s) {
            const long long handed = log.handed_over_of((long long)(double(s) * frames_per_sample), hint);
            if (handed < 0)
                break;
            const double ms = double(arrived - handed) / 1e6;
            sample_ms.push_back(ms);
            if (s == sent)
                oldest_ms.push_back(ms);
        }
        sent += samples;
    }
    if (oldest_ms.empty()) {
        std::fprintf(stderr, "no audio reached the service\n");
        return 1;
    }
    const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());

    // The packets as the server handed them over: their size and spacing set the floor.
    std::vector<double> packet_frames, packet_gaps_ms;
    for (std::size_t i = 0; i < log.packets.size(); ++i) {
        const long long end = i + 1 < log.packets.size() ? log.packets[i + 1].first_frame : log.frames;
        packet_frames.push_back(double(end - log.packets[i].first_frame));
        if (i > 0)
            packet_gaps_ms.push_back(double(log.packets[i].handed_over_ns - log.packets[i - 1].handed_over_ns) / 1e6);
    }

    const double oldest_p99 = percentile(oldest_ms, 0.99);
    const double sample_median = median(sample_ms);
    std::printf("interpretation stream, %s (%u Hz) -> 16 kHz messages over TLS (loopback, local service), %d s\n",
                pulse ? "PulseAudio default source" : "scripted server, 10 ms packets of 48 kHz stereo", log.rate,
                seconds);
    std::printf("  packets handed over: %zu, frames per packet median %.0f (smallest %.0f, largest %.0f), "
                "time between them median %.1f ms, p99 %.1f ms\n",
                log.packets.size(), percentile(packet_frames, 0.5), percentile(packet_frames, 0.0),
                percentile(packet_frames, 1.0), percentile(packet_gaps_ms, 0.5), percentile(packet_gaps_ms, 0.99));
    std::printf("  messages: %zu, samples per message: %.1f (smallest %lld, largest %lld)\n", sizes.size(),
                double(sent) / double(sizes.size()), *smallest, *largest);
    std::printf("  time between messages: mean %.1f ms, median %.1f ms, p99 %.1f ms\n", mean(gaps_ms),
                gaps_ms.empty() ? 0.0 : median(gaps_ms), gaps_ms.empty() ? 0.0 : percentile(gaps_ms, 0.99));
    std::printf("  age at the service, from the sound server's hand-over:\n");
    std::printf("    oldest sample of each message: median %.1f ms, p99 %.1f ms, max %.1f ms   target p99 <= %.0f ms: %s\n",
                median(oldest_ms), oldest_p99, percentile(oldest_ms, 1.0), target_oldest_p99_ms,
                verdict(oldest_p99, target_oldest_p99_ms));
    std::printf("    every sample: median %.1f ms, mean %.1f ms, p99 %.1f ms   target median <= %.0f ms: %s\n",
                sample_median, mean(sample_ms), percentile(sample_ms, 0.99), target_median_ms,
                verdict(sample_median, target_median_ms));
    std::printf("    (a message holds 100 ms of audio, so its oldest sample is about 100 ms old at best: the median\n"
                "     target is read on every sample, the p99 target on the oldest)\n");
    std::printf("  CPU share of the streaming task: %.2f %% of one core (%.3f s CPU in %.1f s)\n", 100.0 * cpu / wall,
                cpu, wall);
    return 0;
}
