// The translator: text and a direction in, a translation out. The demo knows a few sentences
// per direction (data/translations.json, plus the scenario's "translations") and the first
// sense of its dictionary's headwords; anything else comes back as a marked echo, so every
// direction always answers. Refusals and failures come from the scenario's script.
#include "../router.h"
#include "../token.h"
#include "json_reply.h"
#include "protocols.h"
#include "demo_data.h"

namespace service {

namespace {

using nlohmann::json;

bool is_direction(const std::string& d)
{
    return d == "en2zh" || d == "zh2en" || d == "ja2zh" || d == "zh2ja";
}

std::string scripted_translation(const Scenario& scenario, const std::string& direction, const std::string& text)
{
    for (const json& table : {scenario.get<json>("translations", json::object()), demo_translations()}) {
        const auto in_direction = table.find(direction);
        if (in_direction == table.end() || !in_direction->is_object())
            continue;
        const std::string found = string_member(*in_direction, text.c_str());
        if (!found.empty())
            return found;
    }
    return {};
}

// The first sense of a headword, up to its first "；".
std::string first_sense(const json& entry)
{
    const json& senses = entry["dictionary"]["explanations_ordinary"];
    if (!senses.is_array() || senses.empty())
        return {};
    const std::string sense = string_member(senses[0], "explanation");
    return sense.substr(0, sense.find("；"));
}

std::string marked_echo(const std::string& direction, const std::string& text)
{
    if (direction == "zh2en")
        return "[demo translation] " + text;
    if (direction == "zh2ja")
        return "[デモ翻訳] " + text;
    return "【演示译文】" + text;
}

bool is_list_of_strings(const json& value)
{
    if (!value.is_array())
        return false;
    for (const json& item : value)
        if (!item.is_string())
            return false;
    return true;
}

// A prepared sentence, else a marked echo.
std::string translation_of(const Scenario& scenario, const std::string& direction, const std::string& text)
{
    const std::string found = scripted_translation(scenario, direction, text);
    return found.empty() ? marked_echo(direction, text) : found;
}

}  // namespace

void add_translator_routes(Router& router, Scenario& scenario)
{
    router.add("translator", "POST", "/v1/translator", [&scenario](const Request& request) {
        // The access token travels bare in T-Authorization; a bad or expired one is answered
        // the way the real service does, so the client fetches a new token and tries again.
        const auto claims = verify_token(request.header("t-authorization"), scenario.token_secret());
        if (!claims)
            return json_reply({{"rc", 401}, {"auth_code", -3}, {"message", "token expired"}}, "refused");
        const json body = json_body(request);
        const std::string user_id = string_member(body, "user_id");
        if (user_id.empty() || user_id != string_member(*claims, "user_id"))
            return json_reply({{"rc", 403}, {"message", "user_id does not match the token"}}, "refused");
        const std::string direction = string_member(body, "trans_type");
        const json source = body.contains("source") ? body["source"] : json();
        if (!is_direction(direction) || !(source.is_string() || is_list_of_strings(source)))
            return json_reply({{"rc", 2}, {"message", "参数错误"}}, "ok");

        // A list of paragraphs (the corrected text of a picture) is answered paragraph by
        // paragraph, without the dictionary's say.
        if (source.is_array()) {
            json targets = json::array();
            for (const json& paragraph : source)
                targets.push_back(translation_of(scenario, direction, trim_blanks(paragraph.get<std::string>())));
            return json_reply({{"rc", 0}, {"message", "success"}, {"target", targets}}, "ok");
        }

        const std::string text = trim_blanks(source.get<std::string>());
        const json entry = direction == "en2zh" ? find_dictionary_entry(scenario.get<json>("dictionary", json::object()), text)
                                                : json();
        std::string target = scripted_translation(scenario, direction, text);
        if (target.empty() && !entry.is_null())
            target = first_sense(entry);
        if (target.empty())
            target = marked_echo(direction, text);
        return json_reply({{"rc", 0}, {"message", "success"}, {"target", target}, {"isdict", entry.is_null() ? 0 : 1}},
                          "ok");
    });
}

}  // namespace service
