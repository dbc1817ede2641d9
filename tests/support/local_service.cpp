/*
 * Runs the lanyin-service executable as a child process for one test. It works in a new temporary
 * directory that holds the scenario file and the request record, and it reads the single JSON line
 * the service prints with its ports and CA file. The constructor then points the program's
 * endpoint hosts and ports in the global configuration at the service and, if asked, trusts its
 * CA. stop() kills and reaps the child, closes the pipe and deletes the directory; the destructor
 * calls it and then resets the configuration. records() parses the record file again on each call,
 * and wait_for_records polls it.
 */
#include "local_service.h"

#include "core/config/global_conf.h"
#include "core/net/ssl_context.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The LANYIN_SERVICE environment variable overrides the built-in path.
std::string service_binary()
{
    if (const char* env = std::getenv("LANYIN_SERVICE"))
        return env;
    return LANYIN_SERVICE_BIN;
}

// The one line the service prints once it listens.
std::string read_line(int fd, int timeout_ms)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("lanyin-service did not report its ports in time");
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            throw std::runtime_error("lanyin-service exited before reporting its ports");
        if (c == '\n')
            return line;
        line += c;
    }
}

}  // namespace

Local_service::Local_service(Options options)
{
    // mkdtemp fills in the XXXXXX in place, so the buffer then holds the path of the directory it
    // created.
    char dir_template[] = "/tmp/lanyin-service-test.XXXXXX";
    if (!::mkdtemp(dir_template))
        throw std::runtime_error("mkdtemp failed");
    dir_ = dir_template;
    record_file_ = dir_ + "/records.jsonl";

    nlohmann::json scenario = options.scenario;
    // Credentials are added only when the scenario has none; a scenario's own credentials are kept
    // as they are.
    if (!scenario.contains("credentials"))
        scenario["credentials"] = {{"jwt_generate_token", keys::jwt_generate_token},
                                   {"login_vostel_token", keys::login_vostel_token},
                                   {"jwt_secret", keys::jwt_secret},
                                   {"xf_tts_apikey", keys::xf_tts_apikey},
                                   {"xf_tts_apisecret", keys::xf_tts_apisecret},
                                   {"xf_tts_appid", global::xf_tts_appid},
                                   {"image_trans_subscription_key", global::image_trans_subscription_key},
                                   {"dict_api_x_authorization", keys::dict_api_x_authorization}};
    const std::string scenario_file = dir_ + "/scenario.json";
    // The temporary stream is flushed and closed at the end of this statement, before the service
    // is started.
    std::ofstream(scenario_file) << scenario.dump();

    std::vector<std::string> args = {service_binary(), "--scenario", scenario_file, "--ca-out", dir_ + "/ca.pem",
                                     "--record", record_file_};
    for (const std::string& name : options.cert_names) {
        args.push_back("--cert-name");
        args.push_back(name);
    }
    std::vector<char*> argv;
    // execv needs non-const char pointers; these point into args, which lives until the
    // constructor returns.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // O_CLOEXEC keeps the read end out of the service; the write end reaches it only as its
    // stdout, because the copy made by dup2 has no close-on-exec flag.
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Taken before fork, so the child can tell whether its parent died before prctl took effect.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec. The service dies with the test process, so
        // a crashed test leaves nothing behind (nor an open pipe that keeps ctest waiting).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    stdout_fd_ = out[0];
    if (pid_ < 0)
        throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));

    try {
        // The service has 10 s to print a JSON object with tls_port, plain_port and ca_file; a
        // missing key makes at() throw.
        const nlohmann::json ports = nlohmann::json::parse(read_line(stdout_fd_, 10000));
        tls_port_ = ports.at("tls_port").get<int>();
        plain_port_ = ports.at("plain_port").get<int>();
        ca_file_ = ports.at("ca_file").get<std::string>();
    } catch (...) {
        // A throwing constructor runs no destructor, so the child and the directory are cleaned up
        // here before the rethrow.
        stop();
        throw;
    }

    // Every endpoint of the program points here; the usage service is the plain listener.
    for (std::string* host : {&global::interpreter_host, &global::log_api_host, &global::image_trans_host,
                              &global::translator_host, &global::dict_api_host, &global::jwt_generate_host,
                              &global::update_info_host, &global::xf_tts_api_host, &g_conf_login_host})
        *host = host_;
    for (std::string* port : {&global::interpreter_port, &global::image_trans_port, &global::translator_port,
                              &global::dict_api_port, &global::jwt_generate_port, &global::update_info_port,
                              &global::xf_tts_api_port, &g_conf_login_port})
        *port = tls_port();
    global::log_api_port = plain_port();
    // The web login: the service stands in for the platforms' authorisation pages, under its
    // other name (another site, as the platforms are), and is the landing page they send the
    // browser back to.
    const std::string web = "https://127.0.0.1:" + tls_port();
    global::redirect_uri = "https://" + host_ + ":" + tls_port() + "/web/login_redirect";
    global::weixin_login_api_template = web + "/stand-in/weixin/connect/qrconnect?appid=wx0123456789abcdef"
                                              "&redirect_uri=#{redirect_uri}&response_type=code&scope=snsapi_login"
                                              "&state=LOGIN#wechat_redirect";
    global::weibo_login_api_template =
        web + "/stand-in/weibo/oauth2/authorize?client_id=1234567890&response_type=code&redirect_uri=#{redirect_uri}";
    global::qq_login_api_template = web + "/stand-in/qq/oauth2.0/authorize?response_type=code&client_id=123456789"
                                          "&scope=get_user_info&state=LOGIN&redirect_uri=#{redirect_uri}";

    if (options.trusted)
        trust();
}

Local_service::~Local_service()
{
    // The service is stopped before the configuration that points at it is reset.
    stop();
    global::reset_global_conf();
}

void Local_service::stop()
{
    // Sends SIGTERM, then waitpid blocks until the service has exited; resetting pid_ and
    // stdout_fd_ lets stop run a second time without acting twice.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (stdout_fd_ >= 0) {
        ::close(stdout_fd_);
        stdout_fd_ = -1;
    }
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing from a destructor.
    std::filesystem::remove_all(dir_, ignored);
}

void Local_service::trust()
{
    global::ca_file = ca_file_;
    load_root_certificates();
}

std::vector<nlohmann::json> Local_service::records() const
{
    // Reads the whole record file again on each call.
    std::ifstream in(record_file_, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only whole lines: the service may be in the middle of writing the last one.
    std::vector<nlohmann::json> out;
    // A text ending in "a\nb" yields one record; the unterminated piece is left for a later call.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(nlohmann::json::parse(text.substr(at, end - at)));
    return out;
}

bool Local_service::wait_for_records(std::size_t count, int timeout_ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Reads once before any deadline check, then polls every 10 ms.
    while (records().size() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
