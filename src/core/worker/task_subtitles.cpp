// The task's side of the subtitle components: starting the mode's pacing and routing results.
#include "core/worker/interpretation_task.h"

#include <nlohmann/json.hpp>

Subtitle_sink Interpretation_task::pacing_sink()
{
    return {
        [this](const QString& text, const QString& trans) { show_subtitle(text, trans); },
        // A pacing coroutine ends only after the task's close cancelled its wait; reporting its
        // end like the other parts makes the end report come after it in every order of events.
        [this] { clean(); },
    };
}

void Interpretation_task::start_subtitle_pacing()
{
    if (!mode_)
        return;
    // The pacing holds the task while it runs, like the task's other parts.
    switch (mode_->component) {
    case Subtitle_component::zh_pacing:
        zh_subtitle_status.spawn_show_coro(shared_from_this());
        break;
    case Subtitle_component::sentence_queue:
        text_trans_queue.switch_lang(mode_->queue_lang);
        text_trans_queue.spawn_show_coro(shared_from_this());
        break;
    case Subtitle_component::en_in_place:
    case Subtitle_component::ja_in_place:
        break;
    }
}

void Interpretation_task::route_subtitle_result(const nlohmann::json& result)
{
    if (!mode_)
        return;
    switch (mode_->component) {
    case Subtitle_component::zh_pacing:
        zh_subtitle_status.process_zh_result(result);
        break;
    case Subtitle_component::sentence_queue:
        text_trans_queue.process_result(result);
        break;
    case Subtitle_component::en_in_place:
        if (en_subtitle_status.process_en_result(result) == 0)
            show_subtitle(QString::fromStdString(en_subtitle_status.shown_text),
                          QString::fromStdString(en_subtitle_status.shown_trans));
        break;
    case Subtitle_component::ja_in_place:
        if (ja_subtitle_status.process_result(result) == 0)
            show_subtitle(QString::fromStdString(ja_subtitle_status.shown_text),
                          QString::fromStdString(ja_subtitle_status.shown_trans));
        break;
    }
}
