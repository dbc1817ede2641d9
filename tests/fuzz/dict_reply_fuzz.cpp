// Replies of the dictionary service, through every page builder.
#include "core/dict/dict_plain_text.h"
#include "core/dict/dict_view.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const nlohmann::json reply = nlohmann::json::parse(input, nullptr, false);
    if (reply.is_discarded())
        return 0;
    // The reply as stored and handed over again must give the same pages.
    const nlohmann::json again = nlohmann::json::parse(reply.dump());
    if (again.dump() != reply.dump())
        std::abort();

    std::string html;
    std::string entry;
    const bool ok = build_dict_view(reply, html, entry, -1);
    std::string html_again;
    std::string entry_again;
    if (build_dict_view(again, html_again, entry_again, 0) != ok)
        std::abort();
    if (ok && html.rfind("<!DOCTYPE html>", 0) != 0)
        std::abort();

    std::string bar;
    build_pron_html(reply, bar, pron_icon_idle);
    std::string small;
    build_small_dict_view(reply, small);
    if (small.empty())
        std::abort();
    // The copy button's text, from the reply as received and as stored.
    if (dict_plain_text(reply) != dict_plain_text(again))
        std::abort();
    return 0;
}
