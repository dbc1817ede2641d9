#pragma once
// Paces Chinese sentences with their English translation ("zh2en") onto the subtitle strip.
#include "core/subtitle/pacing_clock.h"
#include "core/subtitle/pacing_coro.h"
#include "core/subtitle/subtitle_pacer.h"
#include "core/subtitle/text_trans_queue_handlers.h"

#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>

// Points `rules` at the configured Chinese timing (zh_share_show_time, zh_delay_time_factor).
void use_zh_tunables(Text_trans_queue_lang_handler& rules);

template <typename Clock>
class Basic_zh_subtitle_status {
public:
    Basic_zh_subtitle_status(boost::asio::io_context& ioc, Subtitle_sink sink)
        : sink_(std::move(sink)), coro_(ioc, [this] { tick(); }, sink_.stopped)
    {
    }

    // Queues the pieces of one result; the result's `target`[0] holds `text` and `trans`.
    void process_zh_result(const nlohmann::json& result) { pacer_.queue_result(result, rules_); }

    // Starts the pacing from an empty queue and display, unless it is already running.
    // `keep_alive` is held while the pacing runs.
    void spawn_show_coro(std::shared_ptr<void> keep_alive = nullptr)
    {
        if (coro_.running())
            return;
        use_zh_tunables(rules_);
        pacer_.reset();
        coro_.spawn(std::move(keep_alive));
    }

    // Drops what is queued and shown; a running pacing carries on with the next results.
    void clear() { pacer_.reset(); }

    void break_show_coro_throw() { coro_.break_show_coro_throw(); }
    bool running() const { return coro_.running(); }
    const Subtitle_pacer& pacer() const { return pacer_; }

private:
    void tick() { pacer_.tick(&pacing_now<Clock>, rules_, 1.0f, sink_); }

    Subtitle_sink sink_;
    Subtitle_pacer pacer_;
    // The zh2en cutting, limits and joiners; a unit joins a display while its text has at most
    // 19 units and the display stays within 29 and 78. Only the timing differs: it is configurable
    // and a group head is not shown longer.
    Text_trans_queue_zh2en_handler rules_{pacer_.current_text, pacer_.current_trans};
    Pacing_coro<Clock> coro_;
};

extern template class Basic_zh_subtitle_status<std::chrono::steady_clock>;
using Zh_subtitle_status = Basic_zh_subtitle_status<std::chrono::steady_clock>;
