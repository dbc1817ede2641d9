#pragma once
// Runs the local service (lanyin-service) for one test: on free loopback ports, with a
// scenario, and with the program's configuration pointed at it. Stopped, and the
// configuration put back to its defaults, on destruction.
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

class Local_service {
public:
    struct Options {
        // The service's scenario (service/README.md). The program's credentials are added
        // under "credentials" unless the scenario brings its own.
        nlohmann::json scenario = nlohmann::json::object();
        // Put the service's certificate authority into global::ca_file and the TLS contexts.
        bool trusted = true;
        // Names in the service's certificate; empty for "localhost" and "127.0.0.1".
        std::vector<std::string> cert_names;
    };

    Local_service() : Local_service(Options()) {}
    explicit Local_service(const nlohmann::json& scenario) : Local_service(Options{scenario, true, {}}) {}
    explicit Local_service(Options options);
    ~Local_service();
    Local_service(const Local_service&) = delete;
    Local_service& operator=(const Local_service&) = delete;

    // Trusts the service's certificate authority from now on (global::ca_file, both contexts).
    void trust();

    const std::string& host() const { return host_; }
    std::string tls_port() const { return std::to_string(tls_port_); }
    std::string plain_port() const { return std::to_string(plain_port_); }
    const std::string& ca_file() const { return ca_file_; }

    // The requests the service has recorded so far, in arrival order.
    std::vector<nlohmann::json> records() const;
    // Waits until at least `count` requests are recorded; false on time-out.
    bool wait_for_records(std::size_t count, int timeout_ms = 10000) const;

private:
    void stop();

    std::string dir_;
    std::string host_ = "localhost";
    std::string ca_file_;
    std::string record_file_;
    int tls_port_ = 0;
    int plain_port_ = 0;
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
};
