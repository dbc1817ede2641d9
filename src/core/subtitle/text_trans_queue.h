#pragma once
// Paces the sentence modes ("zh2ja", "en2zh-q", "ja2zh-q") onto the subtitle strip, cut, timed
// and joined by the language handler of the active pair.
#include "core/subtitle/pacing_clock.h"
#include "core/subtitle/pacing_coro.h"
#include "core/subtitle/subtitle_pacer.h"
#include "core/subtitle/text_trans_queue_handlers.h"

#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>

template <typename Clock>
class Basic_text_trans_queue {
public:
    // A unit put on screen as the head of a display stays this much longer on its share of the
    // time, when it is short (at most 29 units).
    static constexpr float group_head_factor = 1.3f;

    Basic_text_trans_queue(boost::asio::io_context& ioc, Subtitle_sink sink)
        : sink_(std::move(sink)), coro_(ioc, [this] { tick(); }, sink_.stopped)
    {
    }

    // Makes the handler with that LANG_TYPE active (0 zh2en, 1 zh2ja, 2 en2zh, 3 ja2zh); other
    // values change nothing.
    void switch_lang(int lang_type)
    {
        switch (lang_type) {
        case Text_trans_queue_zh2en_handler::LANG_TYPE: handler_ = &zh2en_; break;
        case Text_trans_queue_zh2ja_handler::LANG_TYPE: handler_ = &zh2ja_; break;
        case Text_trans_queue_en2zh_handler::LANG_TYPE: handler_ = &en2zh_; break;
        case Text_trans_queue_ja2zh_handler::LANG_TYPE: handler_ = &ja2zh_; break;
        default: break;
        }
    }

    // Queues the pieces of one result; the result's `target`[0] holds `text` and `trans`.
    void process_result(const nlohmann::json& result) { pacer_.queue_result(result, *handler_); }

    // Starts the pacing from an empty queue and display, unless it is already running; the
    // active handler stays as switch_lang() left it.
    // `keep_alive` is held while the pacing runs.
    void spawn_show_coro(std::shared_ptr<void> keep_alive = nullptr)
    {
        if (coro_.running())
            return;
        pacer_.reset();
        coro_.spawn(std::move(keep_alive));
    }

    // Drops what is queued and shown; a running pacing carries on with the next results.
    void clear() { pacer_.reset(); }

    void break_show_coro_throw() { coro_.break_show_coro_throw(); }
    bool running() const { return coro_.running(); }
    const Subtitle_pacer& pacer() const { return pacer_; }
    const Text_trans_queue_lang_handler& active_handler() const { return *handler_; }

private:
    void tick() { pacer_.tick(&pacing_now<Clock>, *handler_, group_head_factor, sink_); }

    Subtitle_sink sink_;
    Subtitle_pacer pacer_;
    Text_trans_queue_zh2en_handler zh2en_{pacer_.current_text, pacer_.current_trans};
    Text_trans_queue_zh2ja_handler zh2ja_{pacer_.current_text, pacer_.current_trans};
    Text_trans_queue_en2zh_handler en2zh_{pacer_.current_text, pacer_.current_trans};
    Text_trans_queue_ja2zh_handler ja2zh_{pacer_.current_text, pacer_.current_trans};
    Text_trans_queue_lang_handler* handler_ = &zh2en_;
    Pacing_coro<Clock> coro_;
};

extern template class Basic_text_trans_queue<std::chrono::steady_clock>;
using Text_trans_queue = Basic_text_trans_queue<std::chrono::steady_clock>;
