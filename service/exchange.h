#pragma once
// One request as the protocol handlers see it, and the reply they give. The transport
// (TLS or plain, keep-alive, chunking, delays) is the server's business, not theirs.
#include <map>
#include <string>

namespace service {

// Header names are lower-cased, so lookups need not care about case.
struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;
    std::string body;
    int connection = 0;   // accept order over all listeners, from 1
    std::string listener; // "tls" or "plain"

    std::string header(const std::string& lower_name) const
    {
        auto it = headers.find(lower_name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// How the reply travels.
enum class Delivery {
    normal,  // Content-Length
    chunked, // Transfer-Encoding: chunked, in several chunks
    eof,     // no length; the end of the connection ends the body
    silent,  // nothing is sent; the connection stays open until the client goes
    close,   // the connection is closed without a reply
};

struct Reply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    Delivery delivery = Delivery::normal;
    int delay_ms = 0;
    // Size of a filler header field, to exceed a client's header limit.
    std::size_t header_padding = 0;
    // What the handler concluded about the request's credential, for the request record:
    // empty when it had none to check, "ok" or "refused".
    std::string credential;
    // What the request record shows as the body when the body itself is not JSON (a binary
    // message): a JSON text the handler made from what it read.
    std::string record_body;
};

}  // namespace service
