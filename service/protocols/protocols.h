#pragma once
// The cloud protocols the service speaks; each file adds its routes to the router.
// A new protocol is a new file here plus one line in add_all_routes().
namespace service {

class Router;
class Scenario;

void add_access_token_routes(Router& router, Scenario& scenario);
void add_login_routes(Router& router, Scenario& scenario);
void add_quota_routes(Router& router, Scenario& scenario);
void add_usage_mark_routes(Router& router, Scenario& scenario);
void add_update_routes(Router& router, Scenario& scenario);
void add_interpretation_routes(Router& router, Scenario& scenario);
void add_tts_routes(Router& router, Scenario& scenario);
void add_web_login_routes(Router& router, Scenario& scenario);
void add_image_trans_routes(Router& router, Scenario& scenario);
void add_translator_routes(Router& router, Scenario& scenario);
void add_dictionary_routes(Router& router, Scenario& scenario);

inline void add_all_routes(Router& router, Scenario& scenario)
{
    add_access_token_routes(router, scenario);
    add_login_routes(router, scenario);
    add_quota_routes(router, scenario);
    add_usage_mark_routes(router, scenario);
    add_update_routes(router, scenario);
    add_interpretation_routes(router, scenario);
    add_tts_routes(router, scenario);
    add_web_login_routes(router, scenario);
    add_image_trans_routes(router, scenario);
    add_translator_routes(router, scenario);
    add_dictionary_routes(router, scenario);
}

}  // namespace service
