#pragma once
// Runs a task's capture coroutine on its own, as the stream coroutine would start it once
// connected, and takes the captured samples away every so often as the stream does. The worker
// runs the event loop and holds the task settings the tests change.
#include "core/worker/audio_worker.h"
#include "platform/audio_device.h"
#include "run_on_worker.h"
#include "wait_for.h"
#include "core/worker/interpretation_task.h"

#include <QObject>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class Capture_harness {
public:
    explicit Capture_harness(std::shared_ptr<platform::Audio_system> audio) : audio_(std::move(audio))
    {
        worker_ = std::make_unique<Audio_worker_thr>(audio_);
        worker_->start();
    }
    ~Capture_harness() { destroy_worker(); }

    Audio_worker_thr& worker() { return *worker_; }
    // The task of the last start (worker thread only, but for its flags).
    Interpretation_task& task() { return *task_; }

    // As the worker's destructor does it: the task is abandoned, then the loop goes, unwinding
    // the coroutines that still hold the task.
    void destroy_worker()
    {
        if (task_)
            task_->abandon();
        task_.reset();
        worker_.reset();
    }

    // Asks for the default device of the mode (`loopback`: the render endpoint) and starts capture.
    long start(bool loopback)
    {
        worker_->use_system_audio = loopback;
        std::shared_ptr<platform::Audio_device> device;
        const long hr = audio_->get_default_device(loopback, device);
        if (hr != 0)
            return hr;
        start_capture(device);
        return 0;
    }

    // Starts the capture coroutine of a new task on `device`, with the worker's settings.
    void start_capture(std::shared_ptr<platform::Audio_device> device)
    {
        Task_settings settings;
        settings.use_system_audio = worker_->use_system_audio;
        settings.no_audio_timeout_minutes = &worker_->no_audio_timeout_minutes;
        settings.capture_minute_ms = worker_->capture_minute_ms;
        Task_events events;
        events.ended = [this](const QString& m) {
            QMetaObject::invokeMethod(&receiver_, [this, m] { stopped << m; }, Qt::QueuedConnection);
        };
        task_ = std::make_shared<Interpretation_task>(worker_->io_context(), settings, events);
        on_worker([&] { task_->start_loopback_capture(device); });
    }

    bool task_running() const { return task_ && task_->running(); }

    // As Audio_worker_thr::break_task(): asks the task to stop and waits up to a second.
    bool break_task()
    {
        if (!task_running())
            return true;
        task_->request_stop();
        on_worker([&] { task_->close_objects_in_task(); });
        return wait_for([&] { return !task_running(); }, 1000);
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
            out.swap(task_->pending_samples);
            task_->pending_samples.clear();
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
    std::shared_ptr<Interpretation_task> task_;
};
