/*
 * Turns the argument list into a Command_line, writes the help and version texts, and maps actions
 * to the lines exchanged with a running program. The k_actions table drives all of it. The parser
 * looks options up in it, usage_text lists its entries that have an option, and request_line and
 * action_from_request_line translate through its request column in both directions. Qt's own
 * options are recognised and skipped, so they stay in the list for QApplication to read.
 */
#include "app/command_line.h"

#include <QCoreApplication>

namespace {

// One row per action. The start row has no option and no description, so it is never matched while
// parsing and never listed in help, but it still has its request line.
struct Action_option {
    Cli_action action;
    const char* option;       // on the command line
    const char* request;      // the line sent to the running program, without its newline
    const char* description;  // in --help
};

const Action_option k_actions[] = {
    {Cli_action::start, nullptr, "raise", nullptr},
    {Cli_action::screenshot, "--screenshot", "screenshot", "截图翻译: 选取屏幕上的区域并翻译其中的文字"},
    {Cli_action::translate_selection, "--translate-selection", "translate-selection",
     "划词翻译: 翻译当前选中的文字"},
    {Cli_action::show_hub, "--show-hub", "show-hub", "打开主窗口"},
    {Cli_action::toggle_subtitles, "--toggle-subtitles", "toggle-subtitles", "显示或隐藏同传字幕条"},
};

// Qt's own options that take a value (QGuiApplication and QApplication read them from argv).
const char* const k_qt_options_with_value[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-display", "-style", "-stylesheet", "-session", "-name", "-title", "-geometry",
};
const char* const k_qt_flags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-qmljsdebugger"};

// Accepts the single- and double-dash forms, for example "-style" and "--style". The caller then
// skips the next argument as the option's value.
bool is_qt_option_with_value(const QString& arg)
{
    for (const char* option : k_qt_options_with_value)
        if (arg == QLatin1String(option) || arg == QLatin1String("-") + QLatin1String(option))
            return true;
    return false;
}

// Also takes a value-taking option written with its value after "=", such as "-style=Fusion" or
// "--style=Fusion", since that is a single argument.
bool is_qt_flag(const QString& arg)
{
    for (const char* option : k_qt_flags)
        if (arg == QLatin1String(option) || arg.startsWith(QLatin1String(option) + QLatin1Char('=')))
            return true;
    for (const char* option : k_qt_options_with_value)
        if (arg.startsWith(QLatin1String(option) + QLatin1Char('=')) ||
            arg.startsWith(QLatin1String("-") + QLatin1String(option) + QLatin1Char('=')))
            return true;
    return false;
}

Command_line usage_error(const QString& why)
{
    Command_line line;
    line.kind = Command_line::Kind::usage_error;
    line.error = why;
    return line;
}

}  // namespace

Command_line parse_command_line(const QStringList& args)
{
    Command_line line;
    bool have_action = false;
    // Help returns at once, while version is only remembered and checked after the loop. The same
    // action may repeat ("--screenshot --screenshot"), but two different actions are an error.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.kind = Command_line::Kind::help;
            return line;  // help wins over anything else on the line
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            line.kind = Command_line::Kind::version;
            continue;
        }
        if (is_qt_option_with_value(arg)) {
            // A value-taking option at the end of the list, such as a trailing "-platform", has no
            // value and is a usage error.
            if (++i >= args.size())
                return usage_error(QStringLiteral("选项 %1 缺少参数").arg(arg));
            continue;
        }
        if (is_qt_flag(arg))
            continue;
        const Action_option* found = nullptr;
        for (const Action_option& option : k_actions)
            if (option.option && arg == QLatin1String(option.option))
                found = &option;
        // An argument starting with '-' is reported as an unknown option, and anything else as an
        // extra argument.
        if (!found)
            return usage_error(arg.startsWith(QLatin1Char('-')) ? QStringLiteral("未知选项: %1").arg(arg)
                                                                 : QStringLiteral("多余的参数: %1").arg(arg));
        if (have_action && found->action != line.action)
            return usage_error(QStringLiteral("一次只能给出一个动作"));
        have_action = true;
        line.action = found->action;
    }
    // Checked after the loop so that order does not matter: "-v --screenshot" and "--screenshot
    // -v" both fail.
    if (line.kind == Command_line::Kind::version && have_action)
        return usage_error(QStringLiteral("--version 不能与动作一起使用"));
    return line;
}

QString usage_text(const QString& program)
{
    QString text = QStringLiteral("用法: %1 [动作]\n\n"
                                  "不带动作时启动岚音同传; 已在运行时把它的窗口调到最前.\n"
                                  "带动作时由正在运行的岚音同传执行 (没有运行时先启动它).\n"
                                  "可在桌面的键盘设置中把这些命令绑定到快捷键.\n\n"
                                  "动作:\n")
                       .arg(program);
    for (const Action_option& option : k_actions) {
        if (option.option)
            text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(option.option), -22).arg(QString::fromUtf8(option.description));
    }
    text += QStringLiteral("\n其他选项:\n"
                           "  -h, --help              显示本说明\n"
                           "  -v, --version           显示版本\n");
    return text;
}

QString version_text()
{
    return QStringLiteral("lanyin %1\n").arg(QStringLiteral(LANYIN_VERSION));
}

QByteArray request_line(Cli_action action)
{
    for (const Action_option& option : k_actions)
        if (option.action == action)
            return QByteArray(option.request) + '\n';
    return QByteArray();
}

std::optional<Cli_action> action_from_request_line(const QByteArray& line)
{
    for (const Action_option& option : k_actions)
        if (line == QByteArray(option.request) + '\n')
            return option.action;
    return std::nullopt;
}

QByteArray answer_line(Cli_action action)
{
    // A running program of an earlier version answers "raised" to "raise" only.
    return action == Cli_action::start ? QByteArrayLiteral("raised\n") : QByteArrayLiteral("done\n");
}
