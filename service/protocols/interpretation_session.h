#pragma once
// One interpretation connection after its handshake was accepted: reads the client's audio
// messages and pongs, answers with the scenario's results (interpretation_script.h), and
// records what it observed as event lines of the request record.
#include "../server.h"

#include <functional>

namespace service {

class Scenario;
class Request_log;

// `number` counts the interpretation connections (from 1): the scenario may script each one
// differently. `refuse_for` makes the TLS listener refuse connections for that many ms.
void run_interpretation_session(Server::Tls_stream& stream, const Server::Upgrade_request& upgrade, int connection,
                                int number, const Scenario& scenario, Request_log& log,
                                const std::function<void(int ms)>& refuse_for, boost::asio::yield_context yield);

}  // namespace service
