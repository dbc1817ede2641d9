/*
 * Turns one frame of the speech-synthesis reply into a Tts_reply. A frame that is not an object,
 * or has no numeric code, keeps the defaults plus a message. A non-zero code carries the server's
 * message and sid. A zero code yields audio, other or end, depending on the data member.
 */
#include "worker/tts_reply.h"

#include "text/base64.h"

#include <nlohmann/json.hpp>

namespace {

// Empty when the key is missing or its value is not a string.
std::string string_member(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Tts_reply parse_tts_reply(std::string_view frame)
{
    Tts_reply reply;
    const nlohmann::json j = nlohmann::json::parse(frame.begin(), frame.end(), nullptr, false);
    if (!j.is_object()) {
        reply.message = "not a JSON object";
        return reply;
    }

    auto code = j.find("code");
    if (code == j.end() || !code->is_number()) {
        reply.message = "no numeric code";
        return reply;
    }
    // Read as a double, so both integer and fractional codes compare with 0.
    reply.code = code->get<double>();
    if (reply.code != 0) {
        reply.message = string_member(j, "message");
        reply.sid = string_member(j, "sid");
        return reply;
    }

    reply.kind = Tts_reply::Kind::other;
    auto data = j.find("data");
    if (data == j.end() || !data->is_object())
        return reply;
    auto audio = data->find("audio");
    auto status = data->find("status");
    if (audio == data->end() || !audio->is_string() || status == data->end() || !status->is_number())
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
    // A status of 2 marks the frame that carries the last audio.
    reply.last = status->get<double>() == 2;
    return reply;
}
