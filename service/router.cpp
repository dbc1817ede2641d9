/*
 * Dispatches a request to the first route, in order of adding, whose method and exact path (query
 * removed) match. For a match it takes that route's next scripted step: a step that supplies the
 * whole reply skips the handler, and any step may override status and delivery and sets the delay
 * and header padding. Every request, matched or not, is logged once; unmatched ones get a 404
 * under an empty route name.
 */
#include "router.h"

#include "request_log.h"
#include "scenario.h"

namespace service {

namespace {

std::string path_of(const std::string& target)
{
    // Without '?', find gives npos and substr keeps the whole target; "/a?b=1" gives "/a".
    return target.substr(0, target.find('?'));
}

Reply scripted_reply(const Script_step& step)
{
    Reply reply;
    // Only one source is used, in the order reply, body, huge_bytes; huge_bytes 5 gives "xxxxx".
    if (step.reply)
        reply.body = step.reply->dump();
    else if (step.body)
        reply.body = *step.body;
    else if (step.huge_bytes)
        reply.body.assign(static_cast<std::size_t>(*step.huge_bytes), 'x');
    return reply;
}

}  // namespace

void Router::add(std::string name, std::string method, std::string path, Handler handler)
{
    routes_.push_back({std::move(name), std::move(method), std::move(path), std::move(handler)});
}

Reply Router::handle(const Request& request)
{
    const std::string path = path_of(request.target);
    for (const Route& route : routes_) {
        if (route.method != request.method || route.path != path)
            continue;
        // A step is used up by each matching request, so a route's script lines up with its
        // requests in order of arrival.
        const auto step = scenario_.next_step(route.name);
        Reply reply = step && step->replaces_reply() ? scripted_reply(*step) : route.handler(request);
        if (step) {
            if (step->status)
                reply.status = *step->status;
            if (step->delivery)
                reply.delivery = *step->delivery;
            // Unlike status and delivery, these are always assigned, so a step that leaves them
            // out sets them to zero.
            reply.delay_ms = step->delay_ms;
            reply.header_padding = step->header_bytes;
        }
        log_.write(request, route.name, reply);
        return reply;
    }

    Reply not_found;
    not_found.status = 404;
    not_found.body = R"({"rc":404,"message":"no such endpoint"})";
    log_.write(request, "", not_found);
    return not_found;
}

}  // namespace service
