// The command line and the single-instance request lines on any bytes: the command line is the
// input split at NUL bytes into arguments; a request line is what a peer of the socket sends.
// Each parse ends in one of its kinds with what that kind promises, and a request line that reads
// as an action is exactly that action's line.
#include "app/command_line.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));

    QStringList args;
    for (const QByteArray& part : input.split('\0'))
        args << QString::fromLocal8Bit(part);
    const Command_line line = parse_command_line(args);
    switch (line.kind) {
    case Command_line::Kind::usage_error:
        if (line.error.isEmpty())
            std::abort();
        break;
    case Command_line::Kind::action:
        if (!line.error.isEmpty() || request_line(line.action).isEmpty())
            std::abort();
        break;
    case Command_line::Kind::help:
    case Command_line::Kind::version:
        if (!line.error.isEmpty())
            std::abort();
        break;
    }

    if (const std::optional<Cli_action> action = action_from_request_line(input)) {
        if (request_line(*action) != input)
            std::abort();
    }
    return 0;
}
