#pragma once
// The sound server the tests run against (scripts/with-test-env.sh starts one whose default
// sink is a null sink and whose default source is that sink's monitor).
#include "wav_file.h"

#include <string>

// Whether a PulseAudio server answers through libpulse.
bool pulse_server_answers();
// Runs a shell command; true when it exits with 0.
bool run_command(const std::string& command);
// Runs a shell command and returns what it printed.
std::string command_output(const std::string& command);
// Plays a WAV file into the default sink and returns when it has been played.
bool play_wav(const std::string& path);
// Speaks `text` into a 22050 Hz mono WAV file with espeak-ng.
bool make_speech_wav(const std::string& path, const std::string& text);
