// The update description file of the Windows installer.
#include "../router.h"
#include "json_reply.h"
#include "protocols.h"

namespace service {

void add_update_routes(Router& router, Scenario& scenario)
{
    // A GET of this fixed path returns the scenario's "update" member as it stands; when that
    // member is absent or null, the built-in object below is sent instead.
    router.add("update", "GET", "/static/subtitle/windows/install/update_x86_64.json", [&scenario](const Request&) {
        const nlohmann::json fallback = {{"version", "1.02.01"},
                                         {"installer_url", "https://localhost/static/subtitle/windows/install/setup.exe"},
                                         {"required", false}};
        return json_reply(scenario.get<nlohmann::json>("update", fallback));
    });
}

}  // namespace service
