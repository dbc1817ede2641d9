/*
 * Stream_rig owns a Local_service, a fake audio system and an Audio_worker_thr, in that order,
 * because the worker is built from the audio system. Its constructor connects the worker's signals
 * over queued connections to a plain QObject, so stop texts, subtitle pairs, history pairs and
 * messages are appended to lists on the test thread. start() goes through the worker. start_task()
 * builds an Interpretation_task directly, with callbacks that post into the same lists. The query
 * helpers filter the service's records, and the wait helpers poll them or the lists. The
 * destructor stops the worker's task first, then any task from start_task(), releasing it on the
 * worker thread.
 */
#include "stream_rig.h"

#include "platform/audio_device.h"

#include <chrono>
#include <fstream>
#include <jwt/jwt.hpp>
#include <thread>

// HS256 token whose only added claim is user_id, signed with the given secret.
std::string user_token(const std::string& user_id, const std::string& secret)
{
    using namespace jwt::params;
    jwt::jwt_object token{algorithm("HS256"), jwt::params::secret(secret)};
    token.add_claim("user_id", user_id);
    return token.signature();
}

nlohmann::json demo_scenario()
{
    // nlohmann::json::parse throws if the file cannot be read or is not valid JSON, so a missing
    // scenario fails the test at once.
    std::ifstream in(LANYIN_DEMO_SCENARIO);
    return nlohmann::json::parse(in);
}

Stream_rig::Stream_rig(Local_service::Options options)
    : service(std::move(options)), audio(std::make_shared<platform::Fake_audio_system>()), worker(audio)
{
    // The worker emits from its own thread. Queued delivery runs these lambdas on the receiver's
    // thread, so the lists are only ever touched on the test thread.
    const auto queued = Qt::QueuedConnection;
    QObject::connect(&worker, &Audio_worker_thr::task_stopped, &receiver, [this](const QString& m) { stopped << m; },
                     queued);
    QObject::connect(&worker, &Audio_worker_thr::show_subtitle, &receiver,
                     [this](QList<QString> pair) { subtitles << pair; }, queued);
    QObject::connect(&worker, &Audio_worker_thr::show_sub_in_history, &receiver,
                     [this](const QString& text, const QString& trans) { history << qMakePair(text, trans); }, queued);
    QObject::connect(&worker, &Audio_worker_thr::show_msg, &receiver, [this](const QString& m) { msgs << m; }, queued);
    worker.start();
}

Stream_rig::~Stream_rig()
{
    // The worker's own task is stopped first. A task from start_task() is then stopped and
    // released separately.
    worker.break_task();
    if (task) {
        break_started_task();
        // Let go on the worker thread, before the loop goes.
        on_worker([&] { task.reset(); });
    }
}

void Stream_rig::log_in(const std::string& token, bool vip)
{
    worker.account().set_user_token(token);
    worker.account().set_vip(vip);
}

// 480 stereo frames at 48 kHz make 10 ms per packet. ms / 10 drops any remainder, so 25 ms queues
// 2 packets.
void feed_audio(platform::Fake_audio_system& audio, int ms, std::int16_t level)
{
    for (int i = 0; i < ms / 10; ++i) {
        platform::Fake_packet p;
        p.samples = platform::constant_frames(480, {level, level});
        // The capture takes each packet as soon as it is ready, so with the gap counted from
        // the previous hand-out the packets come at about real time.
        p.gap = std::chrono::milliseconds(10);
        audio.push_packet(std::move(p));
    }
}

bool Stream_rig::start(const std::string& mode)
{
    worker.trans_type = mode;
    return worker.spawn_task();
}

bool Stream_rig::start_task(const std::string& mode)
{
    std::shared_ptr<platform::Audio_device> device;
    // A nonzero return means no device, and no task is created.
    if (audio->get_default_device(worker.use_system_audio, device) != 0)
        return false;
    Task_settings settings;
    settings.trans_type = mode;
    settings.use_system_audio = worker.use_system_audio;
    settings.skip_trans = worker.skip_trans;
    settings.user_token = worker.account().user_token();
    settings.vip = worker.account().is_vip();
    // A pointer to the worker's field rather than a copy, so the task sees the value the field
    // holds when it reads it.
    settings.no_audio_timeout_minutes = &worker.no_audio_timeout_minutes;
    settings.capture_minute_ms = worker.capture_minute_ms;
    settings.pong_interval_ms = worker.pong_interval_ms;
    // Posts fn to the receiver's thread. The callbacks below are called on the worker thread, but
    // they append to the lists only through this.
    const auto queued = [this](auto fn) { QMetaObject::invokeMethod(&receiver, fn, Qt::QueuedConnection); };
    Task_events events;
    events.show_subtitle = [this, queued](const QString& text, const QString& trans) {
        queued([this, text, trans] { subtitles << QList<QString>{text, trans}; });
    };
    events.show_sub_in_history = [this, queued](const QString& text, const QString& trans) {
        queued([this, text, trans] { history << qMakePair(text, trans); });
    };
    events.show_msg = [this, queued](const QString& m) { queued([this, m] { msgs << m; }); };
    events.ended = [this, queued](const QString& m) { queued([this, m] { stopped << m; }); };
    // Built on the worker's io_context, which is why the task is later closed and released through
    // on_worker().
    task = std::make_shared<Interpretation_task>(worker.io_context(), settings, events);
    task->start(device);
    return true;
}

bool Stream_rig::break_started_task()
{
    // A task that has already ended counts as stopped.
    if (!task->running())
        return true;
    task->request_stop();
    // The task's objects belong to the worker thread, so they are closed there, and this call
    // waits for that to finish.
    on_worker([&] { task->close_objects_in_task(); });
    // Gives the task up to 1 s to report that it is no longer running.
    return wait_for([&] { return !task->running(); }, 1000);
}

std::vector<nlohmann::json> interpretation_handshakes(const Local_service& service)
{
    std::vector<nlohmann::json> out;
    // Handshake requests are the interpretation records that carry an HTTP method; session events
    // do not.
    for (const auto& r : service.records())
        if (r.value("route", "") == "interpretation" && r.contains("method"))
            out.push_back(r);
    return out;
}

std::vector<nlohmann::json> Stream_rig::handshakes() const
{
    return interpretation_handshakes(service);
}

std::vector<nlohmann::json> Stream_rig::events(const std::string& event, int connection) const
{
    std::vector<nlohmann::json> out;
    for (const auto& r : service.records())
        if (r.value("route", "") == "interpretation" && r.value("event", "") == event &&
            (connection == 0 || r.value("connection", 0) == connection))
            out.push_back(r);
    return out;
}

bool Stream_rig::wait_for_events(const std::string& event, std::size_t count, int timeout_ms) const
{
    return wait_for([&] { return events(event).size() >= count; }, timeout_ms);
}

bool Stream_rig::wait_stopped(int count, int timeout_ms)
{
    return wait_for([&] { return stopped.size() >= count; }, timeout_ms);
}
