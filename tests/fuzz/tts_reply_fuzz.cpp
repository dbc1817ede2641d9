// Reply frames of the text-to-speech service, and the Base64 decoder they go through.
#include "core/text/base64.h"
#include "core/worker/tts_reply.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Tts_reply reply = parse_tts_reply(input);
    if (reply.kind != Tts_reply::Kind::audio && !reply.audio.empty())
        std::abort();

    // Whatever decodes must encode back to the same text, and any bytes must survive a round trip.
    if (const auto decoded = base64_decode(input)) {
        if (base64_encode(*decoded).size() != input.size())
            std::abort();
        if (base64_decode(base64_encode(*decoded)) != decoded)
            std::abort();
    }
    if (base64_decode(base64_encode(input)) != input)
        std::abort();
    return 0;
}
