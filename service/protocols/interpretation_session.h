#pragma once
// One interpretation connection after its handshake was accepted: reads the client's audio
// messages and pongs, answers with the scenario's results (interpretation_script.h), and
// records what it observed as event lines of the request record.
#include "../server.h"

namespace service {

class Scenario;
class Request_log;

void run_interpretation_session(Server::Tls_stream& stream, const Server::Upgrade_request& upgrade, int connection,
                                const Scenario& scenario, Request_log& log, boost::asio::yield_context yield);

}  // namespace service
