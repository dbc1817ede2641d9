#include "stream_rig.h"

#include <chrono>
#include <fstream>
#include <jwt/jwt.hpp>
#include <thread>

std::string user_token(const std::string& user_id, const std::string& secret)
{
    using namespace jwt::params;
    jwt::jwt_object token{algorithm("HS256"), jwt::params::secret(secret)};
    token.add_claim("user_id", user_id);
    return token.signature();
}

nlohmann::json demo_scenario()
{
    std::ifstream in(LANYIN_DEMO_SCENARIO);
    return nlohmann::json::parse(in);
}

Stream_rig::Stream_rig(Local_service::Options options)
    : service(std::move(options)), audio(std::make_shared<platform::Fake_audio_system>()), worker(audio)
{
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
    worker.break_task();
}

void Stream_rig::log_in(const std::string& token, bool vip)
{
    worker.account().set_user_token(token);
    worker.account().set_vip(vip);
}

void feed_audio(platform::Fake_audio_system& audio, int ms, std::int16_t level)
{
    for (int i = 0; i < ms / 10; ++i) {
        platform::Fake_packet p;
        p.samples = platform::constant_frames(480, {level, level});
        // The capture polls every 5 ms and the gap counts from the previous hand-out, so 9 ms
        // keeps the packets at about real time.
        p.gap = std::chrono::milliseconds(9);
        audio.push_packet(std::move(p));
    }
}

bool Stream_rig::start(const std::string& mode)
{
    worker.trans_type = mode;
    return worker.spawn_task();
}

std::vector<nlohmann::json> interpretation_handshakes(const Local_service& service)
{
    std::vector<nlohmann::json> out;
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
