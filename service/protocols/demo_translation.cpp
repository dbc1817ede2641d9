#include "demo_translation.h"

#include "demo_data.h"

#include <map>
#include <utility>

namespace service {

namespace {

// Pairs of Chinese and English (or Japanese) lines the demo knows in both directions.
const std::map<std::pair<std::string, std::string>, std::string>& phrases()
{
    static const std::map<std::pair<std::string, std::string>, std::string> table = {
        {{"en2zh", "Hello subtitle world"}, "你好，字幕世界"},
        {{"en2zh", "Screenshot translation"}, "截图翻译"},
        {{"en2zh", "Good morning"}, "早上好"},
        {{"en2zh", "Thank you"}, "谢谢"},
        {{"zh2en", "字幕会跟随电脑播放"}, "Subtitles follow what the computer plays"},
        {{"zh2en", "截图翻译"}, "Screenshot translation"},
        {{"zh2en", "早上好"}, "Good morning"},
        {{"zh2en", "谢谢"}, "Thank you"},
        {{"zh2ja", "早上好"}, "おはようございます"},
        {{"zh2ja", "谢谢"}, "ありがとう"},
        {{"ja2zh", "おはようございます"}, "早上好"},
        {{"ja2zh", "ありがとう"}, "谢谢"},
    };
    return table;
}

}  // namespace

std::string demo_translate(const std::string& text, const std::string& trans_type)
{
    // A sentence the translator knows reads the same in a picture as in the text page.
    const nlohmann::json& sentences = demo_translations();
    if (auto direction = sentences.find(trans_type); direction != sentences.end() && direction->is_object())
        if (auto known = direction->find(text); known != direction->end() && known->is_string())
            return known->get<std::string>();
    auto it = phrases().find({trans_type, text});
    if (it != phrases().end())
        return it->second;
    const std::string target = trans_type.size() == 5 ? trans_type.substr(3) : std::string();
    if (target == "en")
        return "[EN] " + text;
    if (target == "ja")
        return "[JA] " + text;
    return "[译] " + text;
}

}  // namespace service
