#pragma once
// Runs the worker's capture coroutine on its own, as the stream coroutine would start it, and
// takes the captured samples away every so often as the stream does.
#include "audio_worker.h"
#include "run_on_worker.h"
#include "wait_for.h"

#include <QObject>
#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <boost/asio/post.hpp>
#include <cstdint>
#include <memory>
#include <vector>

class Capture_harness {
public:
    explicit Capture_harness(std::shared_ptr<platform::Audio_system> audio) : audio_(std::move(audio))
    {
        worker_ = std::make_unique<Audio_worker_thr>(audio_);
        QObject::connect(worker_.get(), &Audio_worker_thr::task_stopped, &receiver_,
                         [this](const QString& m) { stopped << m; }, Qt::QueuedConnection);
        worker_->start();
    }

    Audio_worker_thr& worker() { return *worker_; }
    void destroy_worker() { worker_.reset(); }

    // Asks for the default device of the mode (`loopback`: the render endpoint) and starts capture.
    long start(bool loopback)
    {
        worker_->use_system_audio = loopback;
        std::shared_ptr<platform::Audio_device> device;
        const long hr = audio_->get_default_device(loopback, device);
        if (hr != 0)
            return hr;
        worker_->stop_requested = false;
        on_worker([&] { worker_->start_loopback_capture(device); });
        return 0;
    }

    // Runs `fn` on the worker thread and waits for it.
    template <typename Fn>
    void on_worker(Fn fn)
    {
        run_on_worker(worker_->io_context(), fn);
    }

    // The 16 kHz samples captured since the last call.
    std::vector<std::int16_t> take_samples()
    {
        std::vector<std::int16_t> out;
        on_worker([&] {
            out.swap(worker_->pending_samples);
            worker_->pending_samples.clear();
        });
        return out;
    }

    // Keeps taking samples into `into` for `ms` milliseconds.
    void collect_for(int ms, std::vector<std::int16_t>& into)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            wait_for([] { return false; }, 20);
            const auto s = take_samples();
            into.insert(into.end(), s.begin(), s.end());
        }
    }

    bool wait_stopped(int timeout_ms = 5000)
    {
        return wait_for([&] { return !stopped.isEmpty(); }, timeout_ms);
    }

    QStringList stopped;

private:
    QObject receiver_;
    std::shared_ptr<platform::Audio_system> audio_;
    std::unique_ptr<Audio_worker_thr> worker_;
};
