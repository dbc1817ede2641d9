// The worker's side of the subtitle components: starting the mode's pacing and routing results.
#include "audio_worker.h"

#include "subtitle/interpretation_mode.h"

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
    const Mode_row* row = find_mode(trans_type);
    if (!row)
        return;
    switch (row->component) {
    case Subtitle_component::zh_pacing:
        zh_subtitle_status.spawn_show_coro();
        break;
    case Subtitle_component::sentence_queue:
        text_trans_queue.switch_lang(row->queue_lang);
        text_trans_queue.spawn_show_coro();
        break;
    case Subtitle_component::en_in_place:
    case Subtitle_component::ja_in_place:
        break;
    }
}

void Audio_worker_thr::route_subtitle_result(const nlohmann::json& result)
{
    const Mode_row* row = find_mode(trans_type);
    if (!row)
        return;
    switch (row->component) {
    case Subtitle_component::zh_pacing:
        zh_subtitle_status.process_zh_result(result);
        break;
    case Subtitle_component::sentence_queue:
        text_trans_queue.process_result(result);
        break;
    case Subtitle_component::en_in_place:
        if (en_subtitle_status.process_en_result(result) == 0)
            emit show_subtitle({QString::fromStdString(en_subtitle_status.shown_text),
                                QString::fromStdString(en_subtitle_status.shown_trans)});
        break;
    case Subtitle_component::ja_in_place:
        if (ja_subtitle_status.process_result(result) == 0)
            emit show_subtitle({QString::fromStdString(ja_subtitle_status.shown_text),
                                QString::fromStdString(ja_subtitle_status.shown_trans)});
        break;
    }
}
