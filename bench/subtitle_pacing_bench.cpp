// Feeds 10,000 interpretation results through each subtitle component and prints the time spent
// per result. Each result is followed by one 100 ms pacing tick, so the sentence queues fill to
// their bound of 100 units and every tick works on a full queue. The paced components are measured
// twice: their own work (queueing plus one pass of the pacing loop), and their real coroutine on
// the manual clock of the tests, whose cost is mostly the event loop re-arming its timer per poll.
#include "manual_clock.h"
#include "core/subtitle/en_subtitle_status.h"
#include "core/subtitle/ja_subtitle_status.h"
#include "core/subtitle/subtitle_pacer.h"
#include "core/subtitle/text_trans_queue.h"
#include "core/subtitle/text_trans_queue_handlers.h"
#include "core/subtitle/zh_subtitle_status.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Every component gets the same 10,000 results, so the per-result times are comparable.
constexpr int result_count = 10000;

// A service message with rc 0 and a one-element target array that holds the text, its translation,
// finality and stability.
nlohmann::json make_result(const std::string& text, const std::string& trans, bool is_final, double stability)
{
    return {{"rc", 0}, {"target", {{{"text", text}, {"trans", trans}, {"is_final", is_final}, {"stability", stability}}}}};
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Sentences of varying length, as the service sends them.
std::vector<nlohmann::json> sentence_results(const std::string& unit_char, const std::string& trans_word,
                                             const char* trans_sep)
{
    std::vector<nlohmann::json> out;
    out.reserve(result_count);
    for (int i = 0; i < result_count; ++i) {
        // Lengths cycle through 5 to 64 units; for example, i = 9 gives 5 + 63 % 60 = 8 units and
        // a translation of 8 / 3 + 1 = 3 words.
        const int len = 5 + (i * 7) % 60;
        std::string trans;
        for (int w = 0; w < len / 3 + 1; ++w)
            trans += (w ? trans_sep : "") + trans_word;
        out.push_back(make_result(repeat(unit_char, len) + "。", trans, true, 1.0));
    }
    return out;
}

std::vector<nlohmann::json> english_sentence_results()
{
    std::vector<nlohmann::json> out;
    out.reserve(result_count);
    for (int i = 0; i < result_count; ++i) {
        // Sentences run from 3 to 42 words, and the translation has one character per word.
        const int words = 3 + (i * 5) % 40;
        out.push_back(make_result(repeat("word ", words) + "end.", repeat("词", words), true, 1.0));
    }
    return out;
}

// Growing sentences: interim results of rising stability, every eighth one final.
std::vector<nlohmann::json> growing_results(const std::string& unit, const std::string& trans_unit)
{
    std::vector<nlohmann::json> out;
    out.reserve(result_count);
    for (int i = 0; i < result_count; ++i) {
        // Eight results form one growing sentence: the text grows 4, 10, ..., 46 units and
        // stability rises from 0.2 to 0.9, and only step 7 is final.
        const int step = i % 8;
        out.push_back(make_result(repeat(unit, 4 + step * 6), repeat(trans_unit, 3 + step * 5), step == 7,
                                  0.2 + step * 0.1));
    }
    return out;
}

void report(const char* name, const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    // Prints the total in milliseconds and the cost per result in microseconds.
    std::printf("%-28s %8d %12.1f %12.3f\n", name, result_count, spent.count() / 1000.0, spent.count() / result_count);
}

template <typename Component, typename Feed>
void pace(const char* name, const std::vector<nlohmann::json>& results, Feed feed,
          const std::function<void(Component&)>& prepare)
{
    boost::asio::io_context ioc;
    long shown = 0;
    Subtitle_sink sink{[&](const QString&, const QString&) { ++shown; }, [] {}};
    Component component(ioc, sink);
    prepare(component);
    // The coroutine is started and run until it has nothing ready, so its start-up is not part of
    // the timed loop.
    component.spawn_show_coro();
    run_ready(ioc);
    report(name, [&] {
        for (const auto& r : results) {
            feed(component, r);
            // One pacing tick per result: 100 ms of manual time lets the coroutine's timer fire
            // once.
            advance_ms(ioc, 100);
        }
    });
    // The coroutine is stopped and the context run again, so its exit happens while the component
    // and the context still exist.
    component.break_show_coro_throw();
    run_ready(ioc);
    std::printf("%-28s %8ld displays\n", "", shown);
}

// The pacing work alone: queue a result, then one pass of the loop 100 ms later.
template <typename Handler>
void pacing_work(const char* name, const std::vector<nlohmann::json>& results, float group_head_factor,
                 void (*tune)(Text_trans_queue_lang_handler&) = nullptr)
{
    Subtitle_pacer pacer;
    Handler rules(pacer.current_text, pacer.current_trans);
    if (tune)
        tune(rules);
    long shown = 0;
    Subtitle_sink sink{[&](const QString&, const QString&) { ++shown; }, [] {}};
    // The clock starts at one hour, the same time main gives the manual clock, and moves 0.1 s per
    // result to match the 100 ms tick.
    double now = 3600.0;
    const std::function<double()> clock = [&] { return now; };
    report(name, [&] {
        for (const auto& r : results) {
            pacer.queue_result(r, rules);
            now += 0.1;
            // The tick gets the clock, the rules and the group head factor on every call, so the
            // same pacer can serve every handler.
            pacer.tick(clock, rules, group_head_factor, sink);
        }
    });
    std::printf("%-28s %8ld displays\n", "", shown);
}

}  // namespace

int main()
{
    // The coroutine runs use this manual clock; starting at one hour matches the fake clock of
    // pacing_work.
    Manual_clock::set(std::chrono::hours(1));
    std::printf("%-28s %8s %12s %12s\n", "component", "results", "total ms", "us/result");

    const auto zh2en = sentence_results("字", "word", " ");
    const auto zh2ja = sentence_results("字", "あ", "");
    const auto en2zh = english_sentence_results();
    const auto ja2zh = sentence_results("あ", "字", "");

    std::printf("pacing work: queueing and one pass of the pacing loop\n");
    // Only zh2en uses a factor of 1.0 and the zh tunables; the queued modes use 1.3 and their
    // handlers' defaults.
    pacing_work<Text_trans_queue_zh2en_handler>("Zh_subtitle_status zh2en", zh2en, 1.0f, use_zh_tunables);
    pacing_work<Text_trans_queue_zh2ja_handler>("Text_trans_queue zh2ja", zh2ja, 1.3f);
    pacing_work<Text_trans_queue_en2zh_handler>("Text_trans_queue en2zh-q", en2zh, 1.3f);
    pacing_work<Text_trans_queue_ja2zh_handler>("Text_trans_queue ja2zh-q", ja2zh, 1.3f);

    std::printf("\nwhole component: its coroutine and timer on the manual clock\n");
    using Zh = Basic_zh_subtitle_status<Manual_clock>;
    using Queue = Basic_text_trans_queue<Manual_clock>;
    // Each row reuses the results and the name of the matching pacing-work row, so the two
    // sections can be compared line by line.
    pace<Zh>("Zh_subtitle_status zh2en", zh2en,
             [](Zh& c, const nlohmann::json& r) { c.process_zh_result(r); }, [](Zh&) {});
    const auto feed_queue = [](Queue& c, const nlohmann::json& r) { c.process_result(r); };
    pace<Queue>("Text_trans_queue zh2ja", zh2ja, feed_queue,
                [](Queue& c) { c.switch_lang(1); });
    pace<Queue>("Text_trans_queue en2zh-q", en2zh, feed_queue, [](Queue& c) { c.switch_lang(2); });
    pace<Queue>("Text_trans_queue ja2zh-q", ja2zh, feed_queue,
                [](Queue& c) { c.switch_lang(3); });

    std::printf("\ncontinuous modes: one result each\n");
    const auto en_results = growing_results("word ", "词");
    En_subtitle_status en;
    long en_shown = 0;
    report("En_subtitle_status en2zh-c", [&] {
        for (const auto& r : en_results)
            en_shown += en.process_en_result(r) == 0;
    });
    std::printf("%-28s %8ld displays\n", "", en_shown);

    const auto ja_results = growing_results("あい", "字");
    Ja_subtitle_status ja;
    long ja_shown = 0;
    report("Ja_subtitle_status ja2zh-c", [&] {
        for (const auto& r : ja_results)
            ja_shown += ja.process_result(r) == 0;
    });
    std::printf("%-28s %8ld displays\n", "", ja_shown);
    return 0;
}
