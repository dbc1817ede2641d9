#pragma once
// What the interpretation service says on one connection, and when: the scenario's member
// "interpretation" (service/README.md) read for the client's parameters. First the fixed
// "results" steps in order, then the recognised "sentences" of the client's language, each
// after an amount of voiced audio; with "loop" the sentences start over when used up.
#include "interpretation_params.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace service {

enum class Session_action {
    send,   // send `message` as a text message (raw, so it may be malformed on purpose)
    close,  // WebSocket closing handshake, then the end of the connection
    drop,   // the connection is cut without a closing handshake
    stall,  // stop reading and answering; the connection stays open
};

// A step is due when all its conditions hold, each counted from the moment the step before it
// was done (or from the handshake).
struct Session_step {
    int after_ms = 0;
    long long after_audio_bytes = 0;  // audio received
    long long after_voice_bytes = 0;  // audio received in messages that are not silence
    Session_action action = Session_action::send;
    std::string message;
    // With `drop`: the TLS listener then refuses connections (nothing listens) for this long,
    // as a network that is down would.
    int refuse_ms = 0;
};

// 16 kHz, 16-bit mono: bytes in one millisecond of audio.
constexpr long long audio_bytes_per_ms = 32;

class Session_script {
public:
    // Throws std::exception naming the member when the configuration is malformed.
    Session_script(const nlohmann::json& config, const Interpretation_params& params);

    std::optional<Session_step> next();

private:
    void queue_sentence(const std::string& text, const std::string& trans);

    std::vector<Session_step> steps_;
    std::size_t at_ = 0;
    nlohmann::json sentences_ = nlohmann::json::array();
    std::size_t sentence_at_ = 0;
    bool loop_ = false;
    bool interim_ = false;
    bool skip_trans_ = false;
    long long sentence_voice_bytes_ = 0;
};

// The configuration of the `number`-th interpretation connection (from 1): the element of
// "connections" for it, else the member "interpretation" itself.
nlohmann::json connection_config(const nlohmann::json& interpretation, int number);

// One result message as the service sends it.
std::string result_message(const std::string& text, const std::string& trans, bool is_final, double stability);

// The first `count` units of `text`: words when it has spaces, code points (UTF-8) otherwise;
// `total` receives the number of units.
std::string leading_units(const std::string& text, std::size_t count, std::size_t& total);

}  // namespace service
