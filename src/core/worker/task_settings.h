#pragma once
// What an interpretation task is started with, and how it reports back. The worker fills both in
// spawn_task(); tests make their own.
#include <QString>
#include <atomic>
#include <functional>
#include <string>

struct Task_settings {
    // The mode name (`trans_type`); a name that is not in the mode table is passed to the service
    // as it is, and its results go to no subtitle component.
    std::string trans_type;
    bool use_system_audio = true;
    bool skip_trans = false;
    // The user token travels in the handshake; it is never logged.
    std::string user_token;
    bool vip = false;
    // Read at every capture pass, so a change applies to the running task; null means 5.
    const std::atomic<int>* no_audio_timeout_minutes = nullptr;
    // Length of a minute in the silence rule, in ms; only tests shorten it.
    int capture_minute_ms = 60000;
    // Keep-alive interval, in ms; only tests shorten it.
    int pong_interval_ms = 10000;
};

// Called on the worker thread; any of them may be left empty.
struct Task_events {
    std::function<void(const QString& text, const QString& trans)> show_subtitle;
    std::function<void(const QString& text, const QString& trans)> show_sub_in_history;
    std::function<void(const QString& msg)> show_msg;
    // Once, after every part of the task has ended; `exit_err` is null when nothing went wrong.
    std::function<void(const QString& exit_err)> ended;
};
