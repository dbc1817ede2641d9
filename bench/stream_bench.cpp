// Latency and cost of an interpretation task streaming to the local service over TLS on loopback:
// the delay from a sample entering pending_samples to the arrival of the message that carries it,
// and the share of a core the whole task (capture, resampling, TLS, WebSocket) takes.
//
// A sound device of this program hands out 10 ms packets of 48 kHz stereo at real-time pace.
// Right after the capture coroutine has resampled a packet (its release_buffer, on the worker
// thread) the device notes how many 16 kHz samples have entered pending_samples so far; the
// service notes when each audio message arrived, on the same monotonic clock. Arrival at the
// service bounds "written" from above by the loopback hop (tens of microseconds).
#include "core/worker/audio_worker.h"
#include "core/config/global_conf.h"
#include "local_service.h"
#include "stream_rig.h"
#include "core/worker/interpretation_task.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

struct Entry {
    long long ns;           // when these samples were in pending_samples
    long long appended;     // samples appended since the task began, up to then
};

// Shared between the device (worker thread) and main.
struct Entry_log {
    std::mutex mutex;
    std::vector<Entry> entries;
    Interpretation_task* task = nullptr;
    const std::int16_t* last_buffer = nullptr;
    std::size_t last_size = 0;
    long long appended = 0;
};

class Timed_client : public platform::Audio_client {
public:
    explicit Timed_client(Entry_log& log) : log_(log)
    {
        packet_.resize(480 * 2);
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
    long initialize(bool, const platform::Wave_format&) override { return 0; }
    long start() override
    {
        started_ = Clock::now();
        return 0;
    }
    long stop() override { return 0; }
    long get_next_packet_size(std::uint32_t& frames) override
    {
        frames = Clock::now() >= started_ + std::chrono::milliseconds(10 * (handed_ + 1)) ? 480 : 0;
        return 0;
    }
    long get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent) override
    {
        for (std::size_t i = 0; i < 480; ++i) {
            const double t = double(handed_ * 480 + i) / 48000.0;
            const auto v = std::int16_t(8000 * std::sin(2 * M_PI * 220.0 * t));
            packet_[2 * i] = v;
            packet_[2 * i + 1] = v;
        }
        ++handed_;
        data = packet_.data();
        frames = 480;
        silent = false;
        return 0;
    }
    // The capture coroutine has just resampled the packet into pending_samples (same thread).
    long release_buffer(std::uint32_t) override
    {
        const auto& pending = log_.task->pending_samples;
        // The stream coroutine swaps the vectors for each message; a new buffer means that what
        // was there before has been taken and all of the buffer is new.
        const std::size_t fresh = pending.data() != log_.last_buffer ? pending.size() : pending.size() - log_.last_size;
        log_.last_buffer = pending.data();
        log_.last_size = pending.size();
        if (fresh > 0) {
            log_.appended += fresh;
            std::lock_guard<std::mutex> lock(log_.mutex);
            log_.entries.push_back({mono_ns(Clock::now()), log_.appended});
        }
        return 0;
    }

private:
    Entry_log& log_;
    std::vector<std::int16_t> packet_;
    Clock::time_point started_;
    long long handed_ = 0;
};

class Timed_device : public platform::Audio_device {
public:
    explicit Timed_device(Entry_log& log) : log_(log) {}
    long activate(std::unique_ptr<platform::Audio_client>& client) override
    {
        client = std::make_unique<Timed_client>(log_);
        return 0;
    }

private:
    Entry_log& log_;
};

class Timed_system : public platform::Audio_system {
public:
    explicit Timed_system(Entry_log& log) : log_(log) {}
    long get_default_device(bool, std::shared_ptr<platform::Audio_device>& device) override
    {
        device = std::make_shared<Timed_device>(log_);
        return 0;
    }

private:
    Entry_log& log_;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;

    Local_service service;
    Entry_log log;
    // The worker runs the loop; the task is started through its own interface, so that the
    // device can look at its pending samples.
    Audio_worker_thr worker;
    worker.start();
    Task_settings settings;
    settings.trans_type = "en2zh-q";
    settings.user_token = user_token();
    auto task = std::make_shared<Interpretation_task>(worker.io_context(), settings, Task_events{});
    log.task = task.get();
    std::shared_ptr<platform::Audio_device> device;
    Timed_system(log).get_default_device(true, device);
    task->start(device);
    // Let the connection settle before measuring.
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

    // Message m carries the samples after those of the messages before it.
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        entries = log.entries;
    }
    std::vector<double> sample_ms;   // one figure per sample
    std::vector<double> oldest_ms;   // the oldest sample of each message
    long long sent = 0;
    std::size_t messages = 0;
    std::size_t e = 0;  // the entry of sample `s`: the first one that had appended beyond it
    for (const auto& r : service.records()) {
        if (r.value("event", "") != "audio")
            continue;
        const long long arrived = r.at("mono_ns").get<long long>();
        const long long samples = r.at("bytes").get<long long>() / 2;
        ++messages;
        for (long long s = sent; s < sent + samples; ++s) {
            while (e < entries.size() && entries[e].appended <= s)
                ++e;
            if (e == entries.size())
                break;
            const double ms = double(arrived - entries[e].ns) / 1e6;
            sample_ms.push_back(ms);
            if (s == sent)
                oldest_ms.push_back(ms);
        }
        sent += samples;
    }
    if (sample_ms.empty()) {
        std::fprintf(stderr, "no audio reached the service\n");
        return 1;
    }

    std::printf("interpretation stream, 48 kHz stereo captured in 10 ms packets -> 16 kHz messages over TLS "
                "(loopback, local service), %d s\n",
                seconds);
    std::printf("  messages: %zu, samples: %lld (%.0f per message)\n", messages, sent, double(sent) / double(messages));
    std::printf("  delay from pending_samples to the service, per sample: median %.1f ms, p99 %.1f ms, max %.1f ms\n",
                percentile(sample_ms, 0.5), percentile(sample_ms, 0.99), percentile(sample_ms, 1.0));
    std::printf("  oldest sample of each message: median %.1f ms, p99 %.1f ms\n", percentile(oldest_ms, 0.5),
                percentile(oldest_ms, 0.99));
    std::printf("  CPU share of the streaming task: %.2f %% of one core (%.3f s CPU in %.1f s)\n", 100.0 * cpu / wall,
                cpu, wall);
    return 0;
}
