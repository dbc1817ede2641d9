#pragma once
// One reply frame of the text-to-speech service, read as far as the client needs it.
#include <string>
#include <string_view>

struct Tts_reply {
    enum class Kind {
        end,    // the request is over: a malformed frame, a missing code or an error code
        audio,  // a chunk of MP3 audio; `last` on the final one
        other,  // a frame without audio; the next one follows
    };
    Kind kind = Kind::end;
    std::string audio;  // the decoded MP3 bytes of an audio frame
    bool last = false;
    // For an error reply: the service's code, message and call id, worth a log line.
    int code = 0;
    std::string message;
    std::string sid;
};

Tts_reply parse_tts_reply(std::string_view frame);
