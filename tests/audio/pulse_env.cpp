/*
 * Checks for a sound server by opening a libpulse connection and drives the server's command-line
 * tools and espeak-ng through the shell; each helper reports failure only as false or an empty
 * string.
 */
#include "pulse_env.h"

#include "platform/linux/pulse_connection.h"

#include <cstdio>
#include <cstdlib>

bool pulse_server_answers()
{
    platform::pulse::Connection connection;
    return connection.connect() == 0;
}

bool run_command(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string command_output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        // Appends 256-byte chunks until fread returns 0, which happens at the end of output or on
        // a read error.
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool play_wav(const std::string& path)
{
    return run_command("paplay '" + path + "'");
}

bool make_speech_wav(const std::string& path, const std::string& text)
{
    return run_command("espeak-ng -w '" + path + "' '" + text + "'");
}
