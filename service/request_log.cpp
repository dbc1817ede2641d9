/*
 * Appends one JSON object per line to a file opened for appending, numbering the lines in seq
 * across both write and write_event. Before a request is written, named headers, the token element
 * of the WebSocket subprotocol list and named query parameters become "***" (an empty value stays
 * empty), and a JSON body has its named top-level string members masked the same way. Each line is
 * flushed at once, so a reader sees it while the service keeps running.
 */
#include "request_log.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace service {

namespace {

const std::set<std::string> k_secret_headers = {"authorization", "x-authorization", "t-authorization", "vostel-token",
                                                "token", "subscription-key"};
const std::set<std::string> k_secret_members = {"code", "token", "jwt", "password"};
const std::set<std::string> k_secret_query = {"authorization", "code"};

std::string masked(const std::string& value)
{
    // An empty value stays empty, so the record still tells a missing value from a present one
    // without showing its content.
    return value.empty() ? std::string() : std::string("***");
}

nlohmann::json masked_body(const std::string& body)
{
    // Parsing without exceptions gives a discarded value for non-JSON; such a body is kept
    // verbatim only up to 256 bytes, otherwise only its length is kept, e.g. a 1000-byte body
    // becomes "<1000 bytes>".
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded())
        return body.size() <= 256 ? nlohmann::json(body) : nlohmann::json("<" + std::to_string(body.size()) + " bytes>");
    // Only top-level string members are checked.
    if (parsed.is_object())
        for (auto& [key, value] : parsed.items())
            if (k_secret_members.count(key) && value.is_string())
                value = masked(value.get<std::string>());
    return parsed;
}

// The WebSocket subprotocol list of the interpretation service carries the user token as one
// of its elements ("token#..."); only that element is masked.
std::string masked_subprotocols(const std::string& list)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        // Example: "chat,token#abc" gives "chat", then "token#***", joined back as
        // "chat,token#***"; elements not starting with "token#" pass through unchanged, empty ones
        // included.
        const std::size_t end = list.find(',', at);
        std::string element = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (element.rfind("token#", 0) == 0)
            element = "token#" + masked(element.substr(6));
        out += element;
        if (end == std::string::npos)
            return out;
        out += ',';
        at = end + 1;
    }
}

// The text-to-speech handshake carries its signature in the query ("authorization=...").
std::string masked_target(const std::string& target)
{
    // Example: "/v1/tts?host=x&authorization=abc" becomes "/v1/tts?host=x&authorization=***";
    // pairs without '=' or with other names are copied verbatim, separators kept.
    const std::size_t q = target.find('?');
    if (q == std::string::npos)
        return target;
    std::string out = target.substr(0, q + 1);
    std::size_t at = q + 1;
    for (;;) {
        const std::size_t end = target.find('&', at);
        const std::string pair = target.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos && k_secret_query.count(pair.substr(0, eq)))
            out += pair.substr(0, eq + 1) + masked(pair.substr(eq + 1));
        else
            out += pair;
        if (end == std::string::npos)
            return out;
        out += '&';
        at = end + 1;
    }
}

}  // namespace

Request_log::Request_log(const std::string& path)
{
    // With no path, file_ stays null and every write returns at once.
    if (path.empty())
        return;
    // Opening for appending keeps the lines of earlier runs.
    file_ = std::fopen(path.c_str(), "a");
    if (!file_)
        throw std::runtime_error("cannot open the request record " + path);
}

Request_log::~Request_log()
{
    if (file_)
        std::fclose(file_);
}

void Request_log::write(const Request& request, const std::string& route, const Reply& reply)
{
    if (!file_)
        return;
    nlohmann::json headers = nlohmann::json::object();
    // Secret header names are checked first, then the subprotocol list; every other header is
    // recorded as sent.
    for (const auto& [name, value] : request.headers)
        headers[name] = k_secret_headers.count(name)          ? masked(value)
                        : name == "sec-websocket-protocol" ? masked_subprotocols(value)
                                                           : value;

    // When the reply sets record_body, that text is recorded in place of the request body.
    nlohmann::json line = {
        {"seq", ++count_},
        {"connection", request.connection},
        {"listener", request.listener},
        {"route", route},
        {"method", request.method},
        {"target", masked_target(request.target)},
        {"headers", headers},
        {"body", masked_body(reply.record_body.empty() ? request.body : reply.record_body)},
        {"status", reply.status},
        {"credential", reply.credential},
    };
    // Invalid UTF-8 from a client is replaced rather than refused.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(file_, "%s\n", text.c_str());
    // Flushed per line so the record is current even if the process stops abruptly.
    std::fflush(file_);
}

void Request_log::write_event(int connection, const std::string& route, const nlohmann::json& members)
{
    if (!file_)
        return;
    nlohmann::json line = {{"seq", ++count_}, {"connection", connection}, {"route", route}};
    // A caller's member with the same key as seq, connection or route replaces it.
    for (const auto& [key, value] : members.items())
        line[key] = value;
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
}

}  // namespace service
