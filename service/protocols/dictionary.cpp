// The dictionary: a headword in, its full entry (senses, synonyms, memory aids, examples and
// an encyclopedia box) out. The demo has about twenty English headwords (data/dictionary.json);
// a scenario adds or replaces entries under "dictionary" (headword to reply).
#include "../router.h"
#include "json_reply.h"
#include "protocols.h"
#include "demo_data.h"

namespace service {

void add_dictionary_routes(Router& router, Scenario& scenario)
{
    router.add("dict", "POST", "/v1/dict", [&scenario](const Request& request) {
        const std::string credential =
            check_credential(scenario, "dict_api_x_authorization", request.header("x-authorization"));
        if (credential == "refused")
            return json_reply({{"rc", 401}, {"message", "invalid x-authorization"}}, credential);
        const nlohmann::json body = json_body(request);
        const std::string direction = string_member(body, "trans_type");
        if (direction != "en2zh" && direction != "zh2en")
            return json_reply({{"rc", 2}, {"message", "unsupported trans_type"}}, credential);
        nlohmann::json entry = find_dictionary_entry(scenario.get<nlohmann::json>("dictionary", nlohmann::json::object()),
                                                     string_member(body, "source"));
        if (!entry.is_object())
            return json_reply({{"rc", 1}, {"message", "no entry"}}, credential);
        entry["rc"] = 0;
        return json_reply(entry, credential);
    });
}

}  // namespace service
