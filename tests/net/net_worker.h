#pragma once
// A worker talking to a local service, with the signals it sends collected in the test thread.
#include "core/worker/audio_worker.h"
#include "core/config/global_conf.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "user_token.h"
#include "wait_for.h"
#include "core/worker/housekeeping.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/spawn.hpp>
#include <jwt/jwt.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Worker_signals {
    struct Login {
        QString user_name;
        float left_money;
        bool vip;
    };
    struct Update {
        QString version;
        QString installer_url;
        bool required;
    };

    explicit Worker_signals(Audio_worker_thr& worker)
    {
        auto queued = Qt::QueuedConnection;
        QObject::connect(&worker, &Audio_worker_thr::send_auth_code_err, &receiver,
                         [this](const QString& e) { send_code_errors << e; }, queued);
        QObject::connect(&worker, &Audio_worker_thr::login_err, &receiver,
                         [this](const QString& e) { login_errors << e; }, queued);
        QObject::connect(&worker, &Audio_worker_thr::login_succ, &receiver,
                         [this](const QString& n, float m, bool v) { logins.push_back({n, m, v}); }, queued);
        QObject::connect(&worker, &Audio_worker_thr::set_quota_msg, &receiver,
                         [this](const QString& m) { quota_msgs << m; }, queued);
        QObject::connect(&worker, &Audio_worker_thr::show_updating, &receiver,
                         [this](const QString& v, const QString& u, bool r) { updates.push_back({v, u, r}); }, queued);
        QObject::connect(&worker, &Audio_worker_thr::logouted, &receiver, [this] { ++logouts; }, queued);
    }

    // The updates a housekeeping object of the test's own announces.
    void watch(Housekeeping& housekeeping)
    {
        QObject::connect(&housekeeping, &Housekeeping::show_updating, &receiver,
                         [this](const QString& v, const QString& u, bool r) { updates.push_back({v, u, r}); },
                         Qt::QueuedConnection);
    }

    QObject receiver;
    QStringList send_code_errors;
    QStringList login_errors;
    QStringList quota_msgs;
    std::vector<Login> logins;
    std::vector<Update> updates;
    int logouts = 0;
};

class Net_worker {
public:
    // The service comes first: the worker's account takes the login endpoint when it is built.
    explicit Net_worker(Local_service::Options options = {})
        : service(std::move(options)), worker(std::make_shared<platform::Fake_audio_system>()), seen(worker)
    {
        seen.watch(housekeeping);
        worker.start();
    }
    explicit Net_worker(const nlohmann::json& scenario) : Net_worker(Local_service::Options{scenario, true, {}}) {}

    // Runs `fn(yield)` in a coroutine on the worker thread and waits for it to end. Signals it
    // emitted are already queued for the test thread then and are delivered here.
    template <typename Fn>
    bool run_coroutine(Fn fn, int timeout_ms = 30000)
    {
        std::atomic<bool> done{false};
        boost::asio::spawn(worker.io_context(), [&](boost::asio::yield_context yield) {
            fn(yield);
            done = true;
        });
        const bool ok = wait_for([&] { return done.load(); }, timeout_ms);
        QCoreApplication::processEvents();
        return ok;
    }

    // Runs `fn()` on the worker thread, where the account lives, and returns its result.
    template <typename Fn>
    auto on_worker(Fn fn) -> decltype(fn())
    {
        std::optional<decltype(fn())> result;
        std::atomic<bool> done{false};
        boost::asio::post(worker.io_context(), [&] {
            result = fn();
            done = true;
        });
        wait_for([&] { return done.load(); });
        return *result;
    }

    Local_service service;
    Audio_worker_thr worker;
    Worker_signals seen;
    // Runs its coroutines directly on the worker's loop, with the worker's account.
    Housekeeping housekeeping{worker.io_context(), worker.account()};
};
