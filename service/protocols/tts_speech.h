#pragma once
// Real speech for the text-to-speech protocol: espeak-ng speaks the text, lame encodes it as MP3.
#include <optional>
#include <string>

namespace service {

// The espeak-ng voice for one of the protocol's voice names ("vimary" English, "aisjinger"
// Mandarin); empty for a name the service does not offer.
std::string espeak_voice_for(const std::string& vcn);

// Blocks while the two programs run (a fraction of a second for a sentence). The text goes
// through a file, never the command line, so nothing in it is taken as an option. Nothing on
// failure.
std::optional<std::string> synthesise_mp3(const std::string& text, const std::string& espeak_voice);

}  // namespace service
