#pragma once
// A service whose first interpretation connection breaks after a finished sentence and a growing
// one, and whose second connection sends the next sentence: the resume tests' script.
#include <QString>
#include <nlohmann/json.hpp>

namespace resume {

inline const char k_notice[] = "网络中断，正在重新连接…";
// Before the break: one finished sentence, then the growing sentence the break cuts.
inline const QString before_en = "Before the break we talked about the weather.";
inline const QString before_zh = "中断之前我们聊了天气。";
inline const QString cut_en = "And then the connection went away in the middle of";
inline const QString cut_zh = "然后连接在中途断开了";
inline const QString after_en = "After the break the subtitles come back by themselves.";
inline const QString after_zh = "中断之后字幕自己回来了。";

inline nlohmann::json result(const QString& text, const QString& trans, bool is_final)
{
    return {{"rc", 0},
            {"target",
             {{{"text", text.toStdString()},
               {"trans", trans.toStdString()},
               {"is_final", is_final},
               {"stability", is_final ? 1.0 : 0.8}}}}};
}

// The first connection sends its two results and then ends the way `ending` says; the second
// sends the sentence after the break.
inline nlohmann::json break_scenario(const nlohmann::json& ending)
{
    const nlohmann::json first = {{"results",
                                   {{{"after_audio_ms", 300}, {"send", result(before_en, before_zh, true)}},
                                    {{"after_ms", 200}, {"send", result(cut_en, cut_zh, false)}},
                                    ending}}};
    const nlohmann::json second = {
        {"results", {{{"after_audio_ms", 300}, {"send", result(after_en, after_zh, true)}}}}};
    return {{"interpretation", {{"connections", {first, second}}}}};
}

inline bool is_notice(const QString& msg)
{
    return msg.startsWith(k_notice);
}

}  // namespace resume
