// Cost of capture: how many times faster than real time one core mixes and resamples 48 kHz
// stereo to 16 kHz mono, and what share of a core a running capture takes, on the scripted
// sound server and, when one answers, on PulseAudio (the whole process: the sound server's
// event thread, the worker and the reader that takes the samples away every 100 ms).
//
// usage: audio_capture_bench [SECONDS] [all|pulse]   (5 s and all by default; "pulse" measures
// only the running capture on PulseAudio)
#include "core/worker/audio_worker.h"
#include "platform/fake/audio_fake.h"
#include "platform/linux/pulse_connection.h"
#include "core/worker/interpretation_task.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <ctime>
#include <libresample.h>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

double thread_cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double process_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// CPU time of the process's threads, summed by thread name, in seconds (the scheduler's count).
std::map<std::string, double> cpu_seconds_by_thread()
{
    std::map<std::string, double> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::ifstream schedstat(entry.path() / "schedstat");
        std::string name;
        unsigned long long ns = 0;
        if (std::getline(comm, name) && schedstat >> ns)
            out[name] += double(ns) / 1e9;
    }
    return out;
}

// Speech-like test signal: a tone with noise, different on the two channels.
std::vector<std::int16_t> stereo_48k(double seconds)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 1500.0);
    const std::size_t frames = std::size_t(seconds * 48000);
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double tone = 9000 * std::sin(2 * M_PI * 220.0 * double(i) / 48000);
        out[2 * i] = std::int16_t(std::clamp(tone + noise(rng), -32768.0, 32767.0));
        out[2 * i + 1] = std::int16_t(std::clamp(0.5 * tone + noise(rng), -32768.0, 32767.0));
    }
    return out;
}

void mixing_and_resampling()
{
    // A task that never starts: only its mixing and resampling run.
    boost::asio::io_context ioc;
    const auto task = std::make_shared<Interpretation_task>(ioc, Task_settings{}, Task_events{});
    task->cal_resample_ratio(48000);
    void* handle = resample_open(1, task->resample_ratio, task->resample_ratio);
    const double seconds = 10.0;
    const auto audio = stereo_48k(seconds);
    const unsigned packet_frames = 480;  // 10 ms, as the sound server hands them out

    std::vector<double> multiples;
    std::size_t produced = 0;
    for (int round = 0; round < 5; ++round) {
        produced = 0;
        const double start = thread_cpu_seconds();
        for (std::size_t at = 0; at + packet_frames * 2 <= audio.size(); at += packet_frames * 2) {
            task->resample(audio.data() + at, packet_frames, 2, handle, false);
            produced += task->pending_samples.size();
            task->pending_samples.clear();
        }
        multiples.push_back(seconds / (thread_cpu_seconds() - start));
    }
    resample_close(handle);
    std::sort(multiples.begin(), multiples.end());
    std::printf("mix + resample, 48 kHz stereo -> 16 kHz mono: %.0f s of audio -> %zu samples per round\n",
                seconds, produced);
    std::printf("  one core: %.0fx real time (median of %zu rounds; worst %.0fx, best %.0fx)\n",
                multiples[multiples.size() / 2], multiples.size(), multiples.front(), multiples.back());
}

// Runs capture for `seconds`, taking the samples away every 100 ms as the stream does, and
// returns the process's CPU time over the wall time.
double capture_cpu_share(std::shared_ptr<platform::Audio_system> audio, bool loopback, int seconds,
                         std::size_t& samples, std::string& by_thread)
{
    // The worker runs the loop; the capture is a task's, started as the stream starts it.
    Audio_worker_thr worker(audio);
    worker.start();
    std::shared_ptr<platform::Audio_device> device;
    if (audio->get_default_device(loopback, device) != 0)
        return -1;
    Task_settings settings;
    settings.use_system_audio = loopback;
    auto task = std::make_shared<Interpretation_task>(worker.io_context(), settings, Task_events{});
    boost::asio::post(worker.io_context(), [&] { task->start_loopback_capture(device); });

    std::atomic<std::size_t> taken{0};
    const auto take = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        boost::asio::post(worker.io_context(), [&] {
            taken += task->pending_samples.size();
            task->pending_samples.clear();
        });
    };
    // A server may take a moment to start delivering (the test server's null sink does).
    for (int i = 0; i < 50 && taken == 0; ++i)
        take();
    taken = 0;

    const auto threads0 = cpu_seconds_by_thread();
    const double cpu0 = process_cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < seconds * 10; ++i)
        take();
    const double cpu = process_cpu_seconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    by_thread.clear();
    for (const auto& [name, t] : cpu_seconds_by_thread()) {
        const auto before = threads0.find(name);
        const double used = t - (before == threads0.end() ? 0.0 : before->second);
        if (used >= 0.0005 * wall) {
            char part[128];
            std::snprintf(part, sizeof part, "%s%s %.2f %%", by_thread.empty() ? "" : ", ", name.c_str(),
                          100.0 * used / wall);
            by_thread += part;
        }
    }
    task->request_stop();
    boost::asio::post(worker.io_context(), [task] { task->close_objects_in_task(); });
    for (int i = 0; i < 50 && task->running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Let go on the worker thread, before the loop goes.
    std::atomic<bool> released{false};
    boost::asio::post(worker.io_context(), [&task, &released] {
        task.reset();
        released = true;
    });
    while (!released)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    samples = taken;
    return cpu / wall;
}

void running_scripted_capture(int seconds)
{
    auto fake = std::make_shared<platform::Fake_audio_system>();
    for (int i = 0; i < seconds * 120; ++i) {
        platform::Fake_packet p;
        p.samples = stereo_48k(0.01);
        p.gap = std::chrono::milliseconds(10);
        fake->push_packet(std::move(p));
    }
    std::size_t samples = 0;
    std::string by_thread;
    const double share = capture_cpu_share(fake, true, seconds, samples, by_thread);
    std::printf("running capture, scripted server (10 ms packets of 48 kHz stereo): %.2f %% of a core, "
                "%.1f s of audio in %d s\n  by thread: %s\n",
                share * 100, samples / 16000.0, seconds, by_thread.c_str());
}

constexpr double target_pulse_share = 0.01;

// The floor under any capture on PulseAudio: a record stream on the default source with the
// program's 10 ms fragments, its packets queued by the sound server's event thread and never
// looked at. What a running capture costs beyond this is the program's own.
double pulse_stream_floor(int seconds)
{
    std::shared_ptr<platform::Audio_device> device;
    std::unique_ptr<platform::Audio_client> client;
    if (platform::default_audio_system()->get_default_device(false, device) != 0 || device->activate(client) != 0)
        return -1;
    platform::Wave_format format;
    client->get_mix_format(format);
    format.tag = platform::Format_tag::pcm;
    format.sub_format = platform::Sub_format::none;
    format.bits_per_sample = format.valid_bits_per_sample = 16;
    format.block_align = std::uint16_t(format.channels * 2);
    format.avg_bytes_per_sec = format.block_align * format.sample_rate;
    if (client->initialize(false, format) != 0 || client->start() != 0)
        return -1;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = process_cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = process_cpu_seconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    client->stop();
    return cpu / wall;
}

void running_capture(int seconds, bool pulse_only)
{
    platform::pulse::Connection probe;
    const bool pulse = probe.connect() == 0;
    probe.stop();
    if (pulse_only) {
        if (!pulse) {
            std::printf("running capture, PulseAudio: skipped, no server answers\n");
            return;
        }
    } else {
        running_scripted_capture(seconds);
        if (!pulse) {
            std::printf("running capture, PulseAudio: skipped, no server answers\n");
            return;
        }
    }
    std::size_t samples = 0;
    std::string by_thread;
    const double share = capture_cpu_share(platform::default_audio_system(), false, seconds, samples, by_thread);
    std::printf("running capture, PulseAudio default source (48 kHz stereo): %.2f %% of a core, "
                "%.1f s of audio in %d s   target <= %.1f %%: %s\n  by thread: %s\n",
                share * 100, samples / 16000.0, seconds, target_pulse_share * 100,
                share <= target_pulse_share ? "met" : "MISSED", by_thread.c_str());
    const double floor = pulse_stream_floor(seconds);
    std::printf("  the record stream alone (10 ms packets received, nothing done with them): %.2f %% of a core;\n"
                "  capture beyond it: %.2f %% of a core\n",
                floor * 100, (share - floor) * 100);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool pulse_only = argc > 2 && std::strcmp(argv[2], "pulse") == 0;
    if (!pulse_only)
        mixing_and_resampling();
    running_capture(seconds, pulse_only);
    return 0;
}
