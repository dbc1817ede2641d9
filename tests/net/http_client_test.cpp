// Http_client against the local service over TLS (and plain HTTP) on loopback.
#include "core/errors/http_client_err.h"
#include "local_service.h"
#include "core/net/http_client.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <chrono>
#include <gtest/gtest.h>

namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;

// Scripts keyed "update" in the local service apply to requests on this path.
const char k_update_target[] = "/static/subtitle/windows/install/update_x86_64.json";

// failed_step is empty when the client names no failed step, and took covers only the request
// itself.
struct Outcome {
    boost::system::error_code ec;
    Http_client::Response response;
    std::string failed_step;
    std::chrono::milliseconds took{0};
};

// One GET through a fresh client in a coroutine of a private event loop.
Outcome get(const Local_service& service, bool tls = true, int timeout_seconds = 5)
{
    Outcome out;
    net::io_context ioc;
    net::spawn(ioc, [&](net::yield_context yield) {
        Http_client client(ioc, yield, timeout_seconds);
        Http_client::Request request{http::verb::get, k_update_target, 11};
        // The Host header is the service's host name; the first test expects it to read
        // "localhost".
        request.set(http::field::host, service.host());
        // Fills in the framing headers the request needs before it is sent.
        request.prepare_payload();
        const auto start = std::chrono::steady_clock::now();
        if (tls)
            client.https_request(service.host(), service.tls_port(), request, out.response, out.ec);
        else
            client.http_request(service.host(), service.plain_port(), request, out.response, out.ec);
        out.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // failed_step() returns a C string that may be null; null is turned into "".
        out.failed_step = client.failed_step() ? client.failed_step() : "";
    });
    ioc.run();
    return out;
}

const nlohmann::json k_update = {{"version", "1.10.00"}, {"installer_url", "https://dl.example/setup.exe"}, {"required", true}};

// The three deliveries are a Content-Length body, a chunked body and a body ended by closing the
// connection; each request uses one of them in turn.
TEST(Http_client, every_body_framing_is_returned_whole)
{
    const char* deliveries[] = {"normal", "chunked", "eof"};
    nlohmann::json steps = nlohmann::json::array();
    for (const char* d : deliveries)
        steps.push_back({{"delivery", d}});
    Local_service service(nlohmann::json{{"update", k_update}, {"script", {{"update", steps}}}});

    for (const char* d : deliveries) {
        const Outcome out = get(service);
        ASSERT_FALSE(out.ec) << d << ": " << out.ec.message();
        EXPECT_EQ(out.response.body(), k_update.dump()) << d;
        EXPECT_EQ(out.response.result_int(), 200) << d;
    }
    const auto records = service.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["headers"]["host"], "localhost");
}

TEST(Http_client, plain_http_reaches_the_plain_listener)
{
    Local_service service(nlohmann::json{{"update", k_update}});
    const Outcome out = get(service, false);
    ASSERT_FALSE(out.ec) << out.ec.message();
    EXPECT_EQ(out.response.body(), k_update.dump());
    ASSERT_EQ(service.records().size(), 1u);
    EXPECT_EQ(service.records()[0]["listener"], "plain");
}

TEST(Http_client, limits_of_header_and_body)
{
    struct Case {
        nlohmann::json step;
        boost::system::error_code expected;
    };
    // The limits fall between the cases: a 9 MiB body fails and an 8 MiB one passes, and a 9 KiB
    // header fails while a 7 KiB one passes.
    const std::size_t mib = 1024 * 1024;
    const Case cases[] = {
        {{{"huge_bytes", 9 * mib}}, http::error::body_limit},
        {{{"huge_bytes", 9 * mib}, {"delivery", "chunked"}}, http::error::body_limit},
        {{{"huge_bytes", 8 * mib}}, {}},
        {{{"header_bytes", 9 * 1024}}, http::error::header_limit},
        {{{"header_bytes", 7 * 1024}}, {}},
    };
    nlohmann::json steps = nlohmann::json::array();
    for (const Case& c : cases)
        steps.push_back(c.step);
    Local_service service(nlohmann::json{{"script", {{"update", steps}}}});

    for (const Case& c : cases) {
        const Outcome out = get(service);
        EXPECT_EQ(out.ec, c.expected) << c.step.dump() << ": " << out.ec.message();
        if (c.expected) {
            // Limit errors are reported at the read step.
            EXPECT_EQ(out.failed_step, "read");
        }
    }
}

TEST(Http_client, a_silent_server_gives_a_socket_error_after_the_deadline_not_the_time_out_code)
{
    struct Case {
        nlohmann::json scenario;
        const char* step;
    };
    const Case cases[] = {
        {{{"tls_silent", true}}, "handshake"},
        {{{"script", {{"update", {{{"delivery", "silent"}}}}}}}, "read"},
    };
    for (const Case& c : cases) {
        Local_service service(c.scenario);
        // A 1-second timeout keeps each case short.
        const Outcome out = get(service, true, 1);
        EXPECT_TRUE(out.ec) << c.step;
        EXPECT_NE(out.ec, make_http_client_error(http_errc::timeout)) << c.step;
        // The deadline closes the socket, so the error is operation_aborted and not the client's
        // own timeout code.
        EXPECT_EQ(out.ec, net::error::operation_aborted) << c.step << ": " << out.ec.message();
        EXPECT_EQ(out.failed_step, c.step);
        // 900 ms rather than 1000 leaves room for timer slack while still proving the call waited
        // for the deadline.
        EXPECT_GE(out.took.count(), 900) << "failed before the deadline: " << c.step;
    }
}

TEST(Http_client, a_certificate_is_accepted_only_once_its_authority_is_trusted)
{
    // With the second option false the certificate's authority is not trusted, so the first
    // attempt must fail.
    Local_service service(Local_service::Options{{}, false, {}});
    const Outcome refused = get(service);
    EXPECT_EQ(refused.failed_step, "handshake");
    EXPECT_EQ(refused.ec.category(), net::error::get_ssl_category()) << refused.ec.message();
    EXPECT_NE(refused.ec.message().find("certificate verify failed"), std::string::npos) << refused.ec.message();
    // The handshake failed, so no request reached the service.
    EXPECT_TRUE(service.records().empty());

    // Trusting the authority on the same running service makes the next request succeed.
    service.trust();
    const Outcome accepted = get(service);
    EXPECT_FALSE(accepted.ec) << accepted.ec.message();
    EXPECT_EQ(service.records().size(), 1u);
}

TEST(Http_client, a_trusted_certificate_for_another_host_is_refused)
{
    // The third option makes the certificate name other.example, which the host localhost does not
    // match even though the authority is trusted.
    Local_service service(Local_service::Options{{}, true, {"other.example"}});
    const Outcome out = get(service);
    EXPECT_EQ(out.failed_step, "handshake");
    EXPECT_EQ(out.ec.category(), net::error::get_ssl_category()) << out.ec.message();
    EXPECT_TRUE(service.records().empty());
}

TEST(Http_client, an_address_host_is_checked_against_the_certificate_addresses)
{
    Local_service service;
    net::io_context ioc;
    boost::system::error_code ec;
    Http_client::Response response;
    net::spawn(ioc, [&](net::yield_context yield) {
        Http_client client(ioc, yield, 5);
        Http_client::Request request{http::verb::get, k_update_target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.prepare_payload();
        // Connecting by the IP address succeeds, so the certificate's addresses include 127.0.0.1.
        client.https_request("127.0.0.1", service.tls_port(), request, response, ec);
    });
    ioc.run();
    EXPECT_FALSE(ec) << ec.message();
}

TEST(Http_client, a_refused_connection_is_reported_at_connect)
{
    std::string port;
    {
        Local_service gone;
        // The service is destroyed at the end of this block, so nothing listens on its port
        // afterwards.
        port = gone.tls_port();
    }
    net::io_context ioc;
    boost::system::error_code ec;
    // Stays null unless the client names the failed step, which the assert below checks before
    // comparing.
    const char* step = nullptr;
    net::spawn(ioc, [&](net::yield_context yield) {
        Http_client client(ioc, yield, 5);
        Http_client::Request request{http::verb::get, "/", 11};
        Http_client::Response response;
        client.https_request("127.0.0.1", port, request, response, ec);
        step = client.failed_step();
    });
    ioc.run();
    EXPECT_EQ(ec, net::error::connection_refused) << ec.message();
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step, "connect");
}

}  // namespace
