// The worker's side of the subtitle components: starting the mode's pacing and routing results.
#include "audio_worker.h"

#include <nlohmann/json.hpp>

Subtitle_sink Audio_worker_thr::pacing_sink()
{
    return {
        [this](const QString& text, const QString& trans) { emit show_subtitle({text, trans}); },
        // A pacing coroutine ends only after the task's close cancelled its wait; reporting its
        // end like the other parts makes task_stopped come after it in every order of events.
        [this] {
            if (!destroying_)
                clean();
        },
    };
}

void Audio_worker_thr::start_subtitle_pacing()
{
    if (trans_type == "zh2en") {
        zh_subtitle_status.spawn_show_coro();
    } else if (trans_type == "zh2ja") {
        text_trans_queue.switch_lang(Text_trans_queue_zh2ja_handler::LANG_TYPE);
        text_trans_queue.spawn_show_coro();
    } else if (trans_type == "en2zh-q") {
        text_trans_queue.switch_lang(Text_trans_queue_en2zh_handler::LANG_TYPE);
        text_trans_queue.spawn_show_coro();
    } else if (trans_type == "ja2zh-q") {
        text_trans_queue.switch_lang(Text_trans_queue_ja2zh_handler::LANG_TYPE);
        text_trans_queue.spawn_show_coro();
    }
}

void Audio_worker_thr::route_subtitle_result(const nlohmann::json& result)
{
    if (trans_type == "zh2en") {
        zh_subtitle_status.process_zh_result(result);
    } else if (trans_type == "zh2ja" || trans_type == "en2zh-q" || trans_type == "ja2zh-q") {
        text_trans_queue.process_result(result);
    } else if (trans_type == "en2zh-c") {
        if (en_subtitle_status.process_en_result(result) == 0)
            emit show_subtitle({QString::fromStdString(en_subtitle_status.shown_text),
                                QString::fromStdString(en_subtitle_status.shown_trans)});
    } else if (trans_type == "ja2zh-c") {
        if (ja_subtitle_status.process_result(result) == 0)
            emit show_subtitle({QString::fromStdString(ja_subtitle_status.shown_text),
                                QString::fromStdString(ja_subtitle_status.shown_trans)});
    }
}
