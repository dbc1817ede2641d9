// A long lecture: an interpretation task streams to the local service for a long time (30 minutes
// by default) while the service recognises a sentence every few seconds of speech. Prints the
// resident memory of this process (the worker, its task, the pacing and a subtitle history as the
// hub keeps it) every minute, its growth per hour, the share of a core the process took, and how
// many subtitles and sentences came through.
//
//   stream_soak_bench [--minutes N] [--mode zh2en] [--sentence-ms 2500]
//
// The growth per hour is the slope of a least-squares line through the minutes after the first
// two (the start fills caches and pools that are then reused).
#include "core/history/subtitle_history.h"
#include "core/worker/audio_worker.h"
#include "stream_rig.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double process_cpu_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Resident set size of this process, in kB.
long rss_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

struct Options {
    int minutes = 30;
    std::string mode = "zh2en";
    int sentence_ms = 2500;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--minutes") == 0)
            o.minutes = std::stoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--mode") == 0)
            o.mode = argv[i + 1];
        else if (std::strcmp(argv[i], "--sentence-ms") == 0)
            o.sentence_ms = std::stoi(argv[i + 1]);
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parse(argc, argv);

    nlohmann::json scenario = demo_scenario();
    scenario["interpretation"]["sentence_voice_ms"] = options.sentence_ms;
    scenario["interpretation"]["loop"] = true;
    Stream_rig rig(scenario);
    rig.log_in();

    // The sound device gets one second of speech-level audio every second, as a talk would.
    std::atomic<bool> feeding{true};
    rig.feed_audio(2000);
    // The device hands its packets out at real-time pace only while the worker polls it in time; on
    // a loaded machine it falls behind, so the feeder keeps about a second queued instead of
    // piling up audio the capture has not taken yet (that would be the bench's memory, not the
    // program's).
    const auto queued_packets = [&] {
        std::lock_guard<std::mutex> lock(rig.audio->mutex);
        return rig.audio->script.packets.size();
    };
    std::thread feeder([&] {
        while (feeding) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (queued_packets() < 100)
                rig.feed_audio(200);
        }
    });

    // What the hub does with each finished sentence.
    Date_to_subtitle_info_queue history;
    long long subtitles_shown = 0;
    long long sentences = 0;
    QObject::connect(&rig.worker, &Audio_worker_thr::show_subtitle, &rig.receiver, [&](QList<QString> pair) {
        if (!pair.isEmpty() && !pair.front().isEmpty())
            ++subtitles_shown;
    });
    QObject::connect(&rig.worker, &Audio_worker_thr::show_sub_in_history, &rig.receiver,
                     [&](const QString& text, const QString& trans) {
                         ++sentences;
                         history.add(text.toStdString(), trans.toStdString());
                     });
    // The rig's own lists would grow with every subtitle; a long run keeps counts only.
    QTimer trim;
    QObject::connect(&trim, &QTimer::timeout, [&] {
        rig.subtitles.clear();
        rig.history.clear();
    });
    trim.start(1000);

    if (!rig.start(options.mode)) {
        std::fprintf(stderr, "the task did not start\n");
        return 1;
    }

    std::printf("stream soak: mode %s, a sentence every %d ms of speech, %d minutes\n", options.mode.c_str(),
                options.sentence_ms, options.minutes);
    std::printf("%6s %10s %10s %10s %10s %8s %8s\n", "minute", "rss_kB", "subtitles", "sentences", "history", "cpu_%",
                "queued");
    const Clock::time_point began = Clock::now();
    const double cpu_began = process_cpu_seconds();
    double cpu_last = cpu_began;
    std::vector<double> xs;
    std::vector<double> ys;
    std::printf("%6d %10ld %10lld %10lld %10llu %8s %8zu\n", 0, rss_kb(), subtitles_shown, sentences, history.total(),
                "-", queued_packets());
    std::fflush(stdout);

    for (int minute = 1; minute <= options.minutes; ++minute) {
        const Clock::time_point until = began + std::chrono::minutes(minute);
        while (Clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const double cpu_now = process_cpu_seconds();
        const long rss = rss_kb();
        std::printf("%6d %10ld %10lld %10lld %10llu %8.2f %8zu\n", minute, rss, subtitles_shown, sentences,
                    history.total(), 100.0 * (cpu_now - cpu_last) / 60.0, queued_packets());
        std::fflush(stdout);
        cpu_last = cpu_now;
        if (minute > 2) {
            xs.push_back(minute);
            ys.push_back(double(rss));
        }
        if (!rig.worker.is_task_running()) {
            std::printf("the task ended: %s\n",
                        rig.stopped.isEmpty() ? "" : rig.stopped.front().toStdString().c_str());
            break;
        }
    }

    const double wall = std::chrono::duration<double>(Clock::now() - began).count();
    const double cpu = process_cpu_seconds() - cpu_began;
    std::printf("growth: %.0f kB per hour (slope of RSS over minutes 3..%d)\n", slope(xs, ys) * 60.0,
                xs.empty() ? 0 : int(xs.back()));
    std::printf("cpu: %.2f %% of one core over %.0f s\n", 100.0 * cpu / wall, wall);
    std::printf("subtitles shown: %lld, sentences: %lld, history kept: %llu (at most %llu)\n", subtitles_shown,
                sentences, history.total(), Date_to_subtitle_info_queue::max_total);

    feeding = false;
    feeder.join();
    rig.worker.break_task();
    return 0;
}
