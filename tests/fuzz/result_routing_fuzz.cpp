// One interpretation result message as the service sends it, read as the reading coroutine reads
// it and routed through the subtitle component of each of the six modes, whose pacing runs on a
// manual clock until everything queued has been shown.
#include "manual_clock.h"
#include "core/subtitle/en_subtitle_status.h"
#include "core/subtitle/ja_subtitle_status.h"
#include "core/subtitle/subtitle_sink.h"
#include "core/subtitle/text_trans_queue.h"
#include "core/subtitle/zh_subtitle_status.h"
#include "core/text/json_int.h"

#include <easylogging++.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

// A component that rejects the message throws, as in the reading coroutine, which logs it and
// reads on.
template <typename F>
void feed(F f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "false");
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToFile, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nlohmann::json result = nlohmann::json::parse(data, data + size, nullptr, false);
    if (result.is_discarded())
        return 0;
    const auto to_close = result.is_object() ? result.find("to_close") : result.end();
    if (to_close != result.end() && to_close->is_boolean() && to_close->get<bool>())
        return 0;
    if (json_int_member(result, "rc") != 0)
        return 0;

    Manual_clock::set(std::chrono::seconds(1000));
    boost::asio::io_context ioc;
    int stopped = 0;
    const Subtitle_sink sink{[](const QString&, const QString&) {}, [&stopped] { ++stopped; }};

    Basic_zh_subtitle_status<Manual_clock> zh2en(ioc, sink);
    Basic_text_trans_queue<Manual_clock> zh2ja(ioc, sink);
    Basic_text_trans_queue<Manual_clock> en2zh_q(ioc, sink);
    Basic_text_trans_queue<Manual_clock> ja2zh_q(ioc, sink);
    En_subtitle_status en2zh_c;
    Ja_subtitle_status ja2zh_c;

    zh2en.spawn_show_coro();
    zh2ja.switch_lang(Text_trans_queue_zh2ja_handler::LANG_TYPE);
    zh2ja.spawn_show_coro();
    en2zh_q.switch_lang(Text_trans_queue_en2zh_handler::LANG_TYPE);
    en2zh_q.spawn_show_coro();
    ja2zh_q.switch_lang(Text_trans_queue_ja2zh_handler::LANG_TYPE);
    ja2zh_q.spawn_show_coro();
    run_ready(ioc);

    feed([&] { zh2en.process_zh_result(result); });
    feed([&] { zh2ja.process_result(result); });
    feed([&] { en2zh_q.process_result(result); });
    feed([&] { ja2zh_q.process_result(result); });
    feed([&] { en2zh_c.process_en_result(result); });
    feed([&] { ja2zh_c.process_result(result); });
    // The same message again, as a service repeating itself would send it.
    feed([&] { en2zh_c.process_en_result(result); });
    feed([&] { ja2zh_c.process_result(result); });

    // Up to ten minutes of subtitles, in pacing ticks, until every queue is shown.
    for (int tick = 0; tick < 6000; ++tick) {
        if (zh2en.pacer().queue.empty() && zh2ja.pacer().queue.empty() && en2zh_q.pacer().queue.empty() &&
            ja2zh_q.pacer().queue.empty())
            break;
        Manual_clock::advance(std::chrono::milliseconds(100));
        run_ready(ioc);
    }

    zh2en.break_show_coro_throw();
    zh2ja.break_show_coro_throw();
    en2zh_q.break_show_coro_throw();
    ja2zh_q.break_show_coro_throw();
    run_ready(ioc);
    if (stopped != 4)
        std::abort();
    return 0;
}
