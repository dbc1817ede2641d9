#pragma once
// The listeners and connections of the service: HTTP/1.1 over TLS (the cloud services) and over
// plain TCP (the usage service), on loopback. Requests go to the router; replies travel the way
// the reply (and so the scenario) asks.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace service {

class Router;
class Scenario;

class Server {
public:
    Server(boost::asio::io_context& ioc, boost::asio::ssl::context& tls, Router& router, const Scenario& scenario);

    using Tls_stream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;
    using Upgrade_request = boost::beast::http::request<boost::beast::http::string_body>;
    // A WebSocket session on the TLS listener, run when the router answers an upgrade request
    // for `path` with 101. It owns the connection until it returns.
    using Upgrade_session =
        std::function<void(Tls_stream&, const Upgrade_request&, int connection, boost::asio::yield_context)>;
    void set_upgrade_session(const std::string& path, Upgrade_session session) { upgrades_[path] = std::move(session); }
    using Upgrade_sessions = std::map<std::string, Upgrade_session>;

    // Both return the port actually bound (port 0 picks a free one) on 127.0.0.1.
    unsigned short listen_tls(unsigned short port);
    unsigned short listen_plain(unsigned short port);

    // The TLS listener goes away for `ms` (connections are refused, as by a host whose network
    // is down) and then listens on the same port again. Open connections stay.
    void refuse_tls_for(int ms);

private:
    using Session = std::function<void(boost::asio::ip::tcp::socket, int connection, boost::asio::yield_context)>;
    using Acceptor = std::shared_ptr<boost::asio::ip::tcp::acceptor>;
    Acceptor open_acceptor(unsigned short port);
    void accept_loop(Acceptor acceptor, Session session);

    boost::asio::io_context& ioc_;
    boost::asio::ssl::context& tls_;
    Router& router_;
    const Scenario& scenario_;
    int connections_ = 0;
    Upgrade_sessions upgrades_;
    Acceptor tls_acceptor_;
    Session tls_session_;
    unsigned short tls_port_ = 0;
};

}  // namespace service
