// lanyin-service: a development and demo peer that speaks the cloud protocols of 岚音同传 on
// loopback, over real TLS. It prints the ports it listens on as one JSON line on stdout.
#include "protocols/interpretation_session.h"
#include "protocols/protocols.h"
#include "protocols/tts_session.h"
#include "request_log.h"
#include "router.h"
#include "scenario.h"
#include "server.h"
#include "tls_identity.h"

#include <QGuiApplication>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace net = boost::asio;

namespace {

// Printed for --help and, after the error message, whenever parsing or startup throws.
const char k_usage[] =
    "usage: lanyin-service [options]\n"
    "  --scenario FILE      behaviour of the service (JSON, see README.md)\n"
    "  --tls-port N         port of the TLS listener (default 0: any free port)\n"
    "  --plain-port N       port of the plain-HTTP listener (default 0)\n"
    "  --cert-name NAME     name in the generated certificate; repeatable\n"
    "                       (default: localhost and 127.0.0.1)\n"
    "  --ca-out FILE        where to write the generated certificate authority (PEM)\n"
    "  --cert FILE --key FILE\n"
    "                       present this certificate chain and key instead of generating one\n"
    "  --record FILE        append one JSON line per request (credentials masked)\n";

struct Options {
    std::string scenario_file;
    unsigned short tls_port = 0;
    unsigned short plain_port = 0;
    std::vector<std::string> cert_names;
    std::string ca_out;
    std::string cert_file;
    std::string key_file;
    std::string record_file;
};

// Reads options left to right; a repeated option keeps its last value, except --cert-name, which
// accumulates. Ports go through std::stoi, so a non-number throws and ends in the usage message.
Options parse_options(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument as this option's value, advancing i so the loop skips it.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--scenario") o.scenario_file = value();
        else if (arg == "--tls-port") o.tls_port = static_cast<unsigned short>(std::stoi(value()));
        else if (arg == "--plain-port") o.plain_port = static_cast<unsigned short>(std::stoi(value()));
        else if (arg == "--cert-name") o.cert_names.push_back(value());
        else if (arg == "--ca-out") o.ca_out = value();
        else if (arg == "--cert") o.cert_file = value();
        else if (arg == "--key") o.key_file = value();
        else if (arg == "--record") o.record_file = value();
        else throw std::invalid_argument("unknown option " + arg);
    }
    // A certificate without its key, or the reverse, is rejected; giving both switches from
    // generating an identity to reading one.
    if (o.cert_file.empty() != o.key_file.empty())
        throw std::invalid_argument("--cert and --key go together");
    // The defaults apply only when no name was given, so any --cert-name replaces both.
    if (o.cert_names.empty())
        o.cert_names = {"localhost", "127.0.0.1"};
    return o;
}

nlohmann::json read_scenario(const std::string& path)
{
    // Without --scenario the service runs with an empty object as its scenario.
    if (path.empty())
        return nlohmann::json::object();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the scenario " + path);
    // Malformed JSON makes nlohmann::json throw, which main reports like any other startup error.
    return nlohmann::json::parse(in);
}

net::ssl::context make_server_context(const service::Tls_identity& id)
{
    // The TLS listener's context: the identity's PEM chain and key, with compression turned off.
    net::ssl::context ctx(net::ssl::context::tls_server);
    ctx.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_compression);
    ctx.use_certificate_chain(net::buffer(id.chain_pem));
    ctx.use_private_key(net::buffer(id.key_pem), net::ssl::context::pem);
    return ctx;
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush is checked so that a failed write surfaces as an exception instead of a missing CA
    // file.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is recognised only as the sole argument; anywhere else it is an unknown option.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << k_usage;
        return 0;
    }
    // A client that goes away mid-reply must not take the service down.
    std::signal(SIGPIPE, SIG_IGN);
    // The image translation paints its answers with Qt, whose fonts need an application object;
    // the service never shows a window, so it needs no display either.
    int qt_argc = 3;
    // Qt may modify argv, so the option strings are writable arrays rather than literals; qt_argc
    // and qt_argv must outlive qt_app, which keeps references to them.
    char platform_option[] = "-platform";
    char platform_name[] = "offscreen";
    char* qt_argv[] = {argv[0], platform_option, platform_name, nullptr};
    QGuiApplication qt_app(qt_argc, qt_argv);
    // Any std::exception thrown from here on ends in the message and exit code 2 below.
    try {
        const Options options = parse_options(argc, argv);
        service::Scenario scenario(read_scenario(options.scenario_file));
        service::Request_log log(options.record_file);

        const service::Tls_identity id = options.cert_file.empty()
                                             ? service::generate_identity(options.cert_names)
                                             : service::read_identity(options.cert_file, options.key_file);
        // The CA file is written only when the identity carries a CA, which the ports line below
        // also reflects.
        if (!options.ca_out.empty() && !id.ca_pem.empty())
            write_file(options.ca_out, id.ca_pem);
        net::ssl::context tls = make_server_context(id);

        // A concurrency hint of one: the loop is run by this thread alone, in ioc.run().
        net::io_context ioc(1);
        // Declared after the loop, so its speech threads are joined before the loop goes away.
        service::Tts_sessions tts(scenario);
        service::Router router(scenario, log);
        // Routes and upgrade handlers are all set before listen_tls and listen_plain are called.
        service::add_all_routes(router, scenario);
        service::Server server(ioc, tls, router, scenario);
        // The WebSocket protocols: the interpretation stream and text-to-speech.
        // Interpretation connections are counted, so a scenario can script each one; a dropped
        // connection may take the listener down for a while.
        int interpretation_sessions = 0;
        // Wraps the server in a plain callback so that an interpretation session can suspend the
        // TLS listener for a number of milliseconds.
        const std::function<void(int)> refuse_tls_for = [&server](int ms) { server.refuse_tls_for(ms); };
        server.set_upgrade_session("/v1/audio", [&](service::Server::Tls_stream& stream,
                                                    const service::Server::Upgrade_request& request, int connection,
                                                    net::yield_context yield) {
            // The pre-increment numbers interpretation connections from 1 in arrival order; the
            // counter is captured by reference and lives as long as the loop runs.
            service::run_interpretation_session(stream, request, connection, ++interpretation_sessions, scenario,
                                                log, refuse_tls_for, yield);
        });
        server.set_upgrade_session("/v2/tts", [&tts, &log](service::Server::Tls_stream& stream,
                                                           const service::Server::Upgrade_request& request,
                                                           int connection, net::yield_context yield) {
            service::run_tts_session(stream, request, connection, tts, log, yield);
        });
        // Port 0 asks for any free port; the returned value is the one actually bound, which is
        // why it is reported.
        const unsigned short tls_port = server.listen_tls(options.tls_port);
        const unsigned short plain_port = server.listen_plain(options.plain_port);

        net::signal_set signals(ioc, SIGINT, SIGTERM);
        // SIGINT or SIGTERM stops the loop, so ioc.run() returns and main exits with 0 as the
        // locals are destroyed.
        signals.async_wait([&ioc](const boost::system::error_code&, int) { ioc.stop(); });

        const nlohmann::json ports = {{"tls_port", tls_port},
                                      {"plain_port", plain_port},
                                      {"ca_file", id.ca_pem.empty() ? std::string() : options.ca_out}};
        // std::endl flushes, so a parent process reading stdout gets the ports before the service
        // starts serving.
        std::cout << ports.dump() << std::endl;
        ioc.run();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lanyin-service: " << e.what() << "\n" << k_usage;
        return 2;
    }
}
