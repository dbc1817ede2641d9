#pragma once
// The pacing shared by the Chinese subtitles and the sentence queue: a bounded queue of units, the
// two lines on screen, and one pass of the loop that expires, merges and emits them. It holds no
// clock and no timer; its coroutine calls tick() every 100 ms.
#include "core/subtitle/sentence_show_unit.h"
#include "core/subtitle/subtitle_sink.h"

#include <QString>
#include <deque>
#include <functional>
#include <nlohmann/json_fwd.hpp>

class Text_trans_queue_lang_handler;

class Subtitle_pacer {
public:
    static constexpr std::size_t max_units = 100;
    // An idle display is blanked this long after it was emitted.
    static constexpr double idle_blank_seconds = 10.0;

    // Splits the result's first target with the handler's separators and piece sizes and queues
    // the pieces while there is room. Returns the number of units queued.
    int queue_result(const nlohmann::json& result, const Text_trans_queue_lang_handler& rules);

    // Empties the queue and the display lines.
    void reset();

    // One pass of the pacing loop. `now` gives seconds of the pacing clock; `rules` supplies the
    // timing, the merge limits and the joiners, which append to current_text and current_trans.
    void tick(const std::function<double()>& now, Text_trans_queue_lang_handler& rules, float group_head_factor,
              const Subtitle_sink& sink);

    // How long the front unit `u` stays, out of a queue whose lengths add up to `total` - 1.
    static double show_duration(const Sentence_show_unit& u, double total, const Text_trans_queue_lang_handler& rules,
                                float group_head_factor);

    std::deque<Sentence_show_unit> queue;
    // The display: the lines on screen, which accumulate merged units.
    QString current_text;
    QString current_trans;
    double last_show_time = 0.0;

private:
    // Marks and joins following units onto the display; true when something was joined.
    bool merge_following(Text_trans_queue_lang_handler& rules);
    void emit_display(double now, const Subtitle_sink& sink);
};
