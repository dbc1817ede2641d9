#pragma once
// A worker streaming to the local service: the service (with a scenario), a scripted sound
// server that feeds the capture, and the worker's task signals collected in the test thread.
#include "core/worker/audio_worker.h"
#include "core/config/global_conf.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "run_on_worker.h"
#include "wait_for.h"
#include "core/worker/interpretation_task.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A user token as the service's login issues it.
std::string user_token(const std::string& user_id = "u-1", const std::string& secret = keys::jwt_secret);

// The demo scenario shipped with the service.
nlohmann::json demo_scenario();

// Queues `ms` of 48 kHz stereo audio in 10 ms packets, each ready about 10 ms after the one
// before it; every sample has the value `level` (0 is silence).
void feed_audio(platform::Fake_audio_system& audio, int ms, std::int16_t level = 3000);

// The interpretation handshake requests the service has recorded, in arrival order.
std::vector<nlohmann::json> interpretation_handshakes(const Local_service& service);

class Stream_rig {
public:
    explicit Stream_rig(Local_service::Options options);
    explicit Stream_rig(const nlohmann::json& scenario = nlohmann::json::object())
        : Stream_rig(Local_service::Options{scenario, true, {}})
    {
    }
    ~Stream_rig();

    void log_in(const std::string& token = user_token(), bool vip = false);
    void feed_audio(int ms, std::int16_t level = 3000) { ::feed_audio(*audio, ms, level); }
    // Sets the mode and starts a task.
    bool start(const std::string& mode);
    // Starts a task of `mode` with the worker's settings and account through the task's own
    // interface, for tests that look into it; it reports into the same lists as the worker.
    bool start_task(const std::string& mode);
    // As Audio_worker_thr::break_task(), for that task.
    bool break_started_task();

    // What the service recorded about interpretation connections: the handshake requests, and
    // the session events (`event` is "open", "audio", "pong", "sent", "end", ...).
    std::vector<nlohmann::json> handshakes() const;
    std::vector<nlohmann::json> events(const std::string& event, int connection = 0) const;
    // Waits until the service has recorded `count` events of a kind.
    bool wait_for_events(const std::string& event, std::size_t count, int timeout_ms = 10000) const;
    bool wait_stopped(int count = 1, int timeout_ms = 10000);

    // Runs `fn` on the worker thread and waits for it.
    template <typename Fn>
    void on_worker(Fn fn)
    {
        run_on_worker(worker.io_context(), fn);
    }

    Local_service service;
    std::shared_ptr<platform::Fake_audio_system> audio;
    Audio_worker_thr worker;
    // The task of start_task(); worker thread only, but for its flags.
    std::shared_ptr<Interpretation_task> task;

    QObject receiver;
    QStringList stopped;
    QList<QList<QString>> subtitles;
    QList<QPair<QString, QString>> history;
    QStringList msgs;
};
