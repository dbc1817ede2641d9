#pragma once
// The program's command line: an action for the running program (forwarded to it through the
// single-instance socket, or done by this start when none runs), or a question answered here
// (help, version) without touching a running program. Desktops bind the actions to keys through
// the menu entry's Actions: on Wayland the only way to have global shortcuts.
//
// Qt's own options (-platform xcb, -style Fusion, ...) pass through to QApplication.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

enum class Cli_action {
    start,                // no option: start, or bring the running program to the front
    screenshot,           // --screenshot
    translate_selection,  // --translate-selection: the popup for the text selected now
    show_hub,             // --show-hub
    toggle_subtitles,     // --toggle-subtitles: show or hide the subtitle strip
};

Q_DECLARE_METATYPE(Cli_action)

struct Command_line {
    enum class Kind { action, help, version, usage_error };
    Kind kind = Kind::action;
    Cli_action action = Cli_action::start;
    QString error;  // for usage_error: what was wrong, one line
};

// `args` without the program's name.
Command_line parse_command_line(const QStringList& args);

// What --help prints; `program` is the name it was started as.
QString usage_text(const QString& program);
// What --version prints.
QString version_text();

// The request line a start sends to the running program, and the running program's reading of
// it. Unknown lines read as nothing (the running program drops the peer).
QByteArray request_line(Cli_action action);
std::optional<Cli_action> action_from_request_line(const QByteArray& line);
// The running program's answer once it has done the request.
QByteArray answer_line(Cli_action action);
