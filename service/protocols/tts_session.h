#pragma once
// Text-to-speech connections after their signed handshake was accepted (tts.cpp): each reads
// one request frame, synthesises the text and streams the MP3 back in Base64 chunks, or does
// what the scenario's member "tts" scripts for it (see README.md).
#include "../server.h"

#include <boost/asio/thread_pool.hpp>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace service {

class Scenario;
class Request_log;

struct Tts_step {
    std::optional<std::string> text;  // only for a request of this text
    int delay_ms = 0;                 // before the first reply
    long long code = 0;               // an error reply instead of audio
    std::string message;
    std::optional<std::string> raw;   // this text as the first reply instead
    int drop_after_chunks = -1;       // cut the connection after this many chunks
};

// What every text-to-speech connection shares: the scripted steps and the threads that run the
// speech programs, so the service's event loop never waits for them.
class Tts_sessions {
public:
    // Throws std::exception on a malformed "tts" member, naming it.
    explicit Tts_sessions(const Scenario& scenario);

    // The first unused step that applies to a request of `text`, if any.
    std::optional<Tts_step> next_step(const std::string& text);

    const std::string& app_id() const { return app_id_; }
    int chunks() const { return chunks_; }
    int chunk_interval_ms() const { return chunk_interval_ms_; }
    boost::asio::thread_pool& speech_threads() { return speech_threads_; }

private:
    std::string app_id_;  // empty: not checked
    int chunks_ = 4;
    int chunk_interval_ms_ = 0;
    std::deque<Tts_step> steps_;
    boost::asio::thread_pool speech_threads_{2};
};

void run_tts_session(Server::Tls_stream& stream, const Server::Upgrade_request& upgrade, int connection,
                     Tts_sessions& sessions, Request_log& log, boost::asio::yield_context yield);

}  // namespace service
