// The landing page's text at the end of a web login.
#include "core/web/web_login_reply.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Web_login_reply reply = parse_login_data(input);
    using Outcome = Web_login_reply::Outcome;
    if ((reply.outcome == Outcome::malformed) != !reply.error.empty())
        std::abort();
    if (reply.outcome != Outcome::logged_in && (!reply.token.empty() || !reply.name.empty() || reply.is_vip))
        std::abort();

    // What was read, written back as a reply (behind a byte-order mark), reads the same.
    if (reply.outcome == Outcome::logged_in) {
        const nlohmann::json again = {{"token", reply.token}, {"name", reply.name}, {"is_vip", reply.is_vip}};
        const Web_login_reply second = parse_login_data("\xEF\xBB\xBF" + again.dump());
        if (second.outcome != Outcome::logged_in || second.token != reply.token || second.name != reply.name ||
            second.is_vip != reply.is_vip)
            std::abort();
    }
    return 0;
}
