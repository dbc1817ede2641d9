/*
 * Turns one text-to-speech reply frame into a Tts_reply. A frame that is not an object, or has no
 * integer code, ends the request with a message. A nonzero code also ends it, carrying the
 * service's message and sid. With code 0 the frame is "other" unless data holds a string audio and
 * an integer status; that audio is decoded, and status 2 marks the last chunk.
 */
#include "core/worker/tts_reply.h"

#include "core/text/base64.h"
#include "core/text/json_int.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace {

// Gives an empty string when the key is missing or its value is not a string.
std::string string_member(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Tts_reply parse_tts_reply(std::string_view frame)
{
    Tts_reply reply;
    // A non-throwing parse: invalid text yields a discarded value, which fails the object check.
    const nlohmann::json j = nlohmann::json::parse(frame.begin(), frame.end(), nullptr, false);
    if (!j.is_object()) {
        reply.message = "not a JSON object";
        return reply;
    }

    const std::optional<int> code = json_int_member(j, "code");
    if (!code) {
        reply.message = "no integer code";
        return reply;
    }
    reply.code = *code;
    // kind is still its default, end, so every error code ends the request.
    if (reply.code != 0) {
        reply.message = string_member(j, "message");
        reply.sid = string_member(j, "sid");
        return reply;
    }

    // From here a frame that lacks usable audio is "other" and the client waits for the next one.
    reply.kind = Tts_reply::Kind::other;
    auto data = j.find("data");
    if (data == j.end() || !data->is_object())
        return reply;
    auto audio = data->find("audio");
    const std::optional<int> status = json_int_member(*data, "status");
    if (audio == data->end() || !audio->is_string() || !status)
        return reply;

    auto bytes = base64_decode(audio->get_ref<const std::string&>());
    if (!bytes) {
        // Damaged audio would play as noise or not at all; the request ends instead.
        reply.kind = Tts_reply::Kind::end;
        reply.message = "audio is not Base64";
        return reply;
    }
    reply.kind = Tts_reply::Kind::audio;
    reply.audio = std::move(*bytes);
    // Example: status 1 means more chunks follow and status 2 marks the final one.
    reply.last = *status == 2;
    return reply;
}
