/*
 * Turns interpretation results into queued units and paces them onto two display lines.
 * queue_result cuts a target's text and translation into equally many pieces and appends units up
 * to max_units. Each tick shows the front unit, expires it after show_duration, merges following
 * units into the same display through the handler's joiners, and emits through the sink. The
 * joiners append to current_text and current_trans through the references their handler was built
 * with, so merge_following changes the display only indirectly. A display left unchanged for
 * idle_blank_seconds is blanked.
 */
#include "core/subtitle/subtitle_pacer.h"

#include "core/subtitle/patterns.h"
#include "core/subtitle/result_target.h"
#include "core/subtitle/split_sentence.h"
#include "core/subtitle/text_trans_queue_handlers.h"

#include <QStringList>
#include <nlohmann/json.hpp>

int Subtitle_pacer::queue_result(const nlohmann::json& result, const Text_trans_queue_lang_handler& rules)
{
    const nlohmann::json* target = first_target(result);
    if (!target || !has_members(*target, {"text", "trans"}))
        return 0;
    QString text = QString::fromStdString(string_member(*target, "text"));
    QString trans = QString::fromStdString(string_member(*target, "trans"));
    text.remove(whiteSpaceRegex);
    trans.remove(whiteSpaceRegex);
    if (text.isEmpty())
        return 0;

    QStringList text_pieces;
    QStringList trans_pieces;
    // With -1 the text is cut by piece size alone; the translation is then cut into exactly as
    // many pieces, so trans_pieces[i] exists for every i.
    split_sentence(text, text_pieces, rules.text_sep, rules.text_piece_size, -1);
    split_sentence(trans, trans_pieces, rules.trans_sep, rules.trans_piece_size, text_pieces.size());

    int queued = 0;
    // Stops once the queue holds max_units, so the count returned can be smaller than the number
    // of pieces.
    for (int i = 0; i < text_pieces.size() && queue.size() < max_units; ++i, ++queued) {
        Sentence_show_unit unit;
        unit.text = text_pieces[i];
        unit.trans = trans_pieces[i];
        queue.push_back(std::move(unit));
    }
    return queued;
}

void Subtitle_pacer::reset()
{
    current_text.clear();
    current_trans.clear();
    queue.clear();
}

double Subtitle_pacer::show_duration(const Sentence_show_unit& u, double total, const Text_trans_queue_lang_handler& rules,
                                     float group_head_factor)
{
    const int n = u.text.size() + u.trans.size();
    // A group head with 20 text and 8 translation units has n = 28 and gets the factor; at n = 30
    // it falls back to 1.
    const float g = (u.group_head && n <= 29) ? group_head_factor : 1.0f;
    // The products are single precision and the divisions double, which the timings were tuned with.
    const float delay_part = rules.delay_factor * n;
    const float share_part = rules.share_time * n * g;
    // With delay_factor 0.3, share_time 4, n = 28 and g = 1 as the only queued unit (total 29):
    // 8.4 / 20 + 112 / 29 ≈ 0.42 + 3.86 = 4.28 seconds. More queued text raises total and shortens
    // the stay.
    return delay_part / 20.0 + share_part / total;
}

void Subtitle_pacer::tick(const std::function<double()>& now_fn, Text_trans_queue_lang_handler& rules,
                          float group_head_factor, const Subtitle_sink& sink)
{
    while (!queue.empty()) {
        const double now = now_fn();
        Sentence_show_unit& front = queue.front();
        bool changed = false;
        if (front.shown) {
            // Starting at 1 keeps the divisor above zero even when every unit is empty.
            double total = 1.0;
            for (const Sentence_show_unit& u : queue)
                total += u.text.size() + u.trans.size();
            if (now - front.start_time >= show_duration(front, total, rules, group_head_factor)) {
                queue.pop_front();
                // When the next unit was not merged into this display, the loop continues and puts
                // it on screen as a new head.
                if (queue.empty() || !queue.front().shown)
                    continue;
                // The next unit of the display starts its own time; the display stays as it is.
                queue.front().start_time = now;
                // A lone remaining unit has nothing to merge with, so the pass leaves the loop
                // without emitting.
                if (queue.size() == 1)
                    break;
            } else if (queue.size() < 2) {
                break;
            }
        } else {
            // A new head replaces the display lines, dropping whatever was merged before.
            current_text = front.text;
            current_trans = front.trans;
            front.shown = true;
            front.group_head = true;
            front.start_time = now;
            changed = true;
        }
        if (merge_following(rules))
            changed = true;
        // Nothing new was put on screen and nothing was joined, so nothing is emitted.
        if (!changed)
            break;
        emit_display(now, sink);
        // At most one emit happens per tick.
        return;
    }

    const double now = now_fn();
    // Reached when the queue is empty or a pass changed nothing; only then can an old display be
    // blanked.
    if ((!current_text.isEmpty() || !current_trans.isEmpty()) && now - last_show_time > idle_blank_seconds) {
        current_text.clear();
        current_trans.clear();
        sink.show(QString(), QString());
    }
}

bool Subtitle_pacer::merge_following(Text_trans_queue_lang_handler& rules)
{
    bool joined = false;
    for (std::size_t i = 1; i < queue.size(); ++i) {
        Sentence_show_unit& u = queue[i];
        // Units already on screen are measured too, although their text is already in the line.
        if (u.text.size() >= rules.unit_text_limit || current_text.size() + u.text.size() >= rules.group_text_limit
            || current_trans.size() + u.trans.size() >= rules.group_trans_limit)
            break;
        // Already merged units are skipped, but they still count toward the limits above.
        if (u.shown)
            continue;
        u.shown = true;
        // An empty piece is marked shown without being joined, so it does not count as a change.
        if (!u.text.isEmpty()) {
            rules.join_text(u.text);
            rules.join_trans(u.trans);
            joined = true;
        }
    }
    return joined;
}

void Subtitle_pacer::emit_display(double now, const Subtitle_sink& sink)
{
    // Leading punctuation is stripped from the whole line on each emit, so a display never starts
    // with a comma or stop.
    current_text.remove(start_trim);
    current_trans.remove(start_trim);
    // A display that was only punctuation is not emitted and does not refresh last_show_time.
    if (!current_text.isEmpty() || !current_trans.isEmpty()) {
        sink.show(current_text, current_trans);
        last_show_time = now;
    }
}
