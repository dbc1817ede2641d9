// The command line: each action and question, Qt's own options passing through, and what counts
// as a mistake; the request lines each action travels as.
#include "app/command_line.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Kind = Command_line::Kind;

// One row of the parse table: the arguments given, the kind expected and, for action rows only,
// the action; rows of other kinds carry Cli_action::start as a filler that the test never
// compares.
struct Case {
    const char* name;
    QStringList args;
    Kind kind;
    Cli_action action;
    // When null, an error row is only required to have a non-empty message, as for two_actions or
    // version_with_action, where no single word is at fault.
    const char* named = nullptr;  // the word a mistake's message must name
};

// The rows pin the precedence: help wins over an action and over a mistake after it, while version
// next to an action is a mistake. Qt's options pass through whether they take a separate value
// (-platform xcb), an inline one (-style=Fusion) or none (-reverse), but the program's own actions
// are accepted only with two dashes.
const Case k_cases[] = {
    {"nothing", {}, Kind::action, Cli_action::start},
    {"screenshot", {"--screenshot"}, Kind::action, Cli_action::screenshot},
    {"translate_selection", {"--translate-selection"}, Kind::action, Cli_action::translate_selection},
    {"show_hub", {"--show-hub"}, Kind::action, Cli_action::show_hub},
    {"toggle_subtitles", {"--toggle-subtitles"}, Kind::action, Cli_action::toggle_subtitles},
    {"same_action_twice", {"--show-hub", "--show-hub"}, Kind::action, Cli_action::show_hub},
    {"help", {"--help"}, Kind::help, Cli_action::start},
    {"short_help", {"-h"}, Kind::help, Cli_action::start},
    {"help_wins_over_an_action", {"--screenshot", "--help"}, Kind::help, Cli_action::start},
    {"help_wins_over_a_mistake", {"--help", "--frobnicate"}, Kind::help, Cli_action::start},
    {"version", {"--version"}, Kind::version, Cli_action::start},
    {"short_version", {"-v"}, Kind::version, Cli_action::start},
    {"qt_platform_passes", {"-platform", "xcb", "--screenshot"}, Kind::action, Cli_action::screenshot},
    {"qt_style_with_equals_passes", {"-style=Fusion"}, Kind::action, Cli_action::start},
    {"qt_flag_passes", {"--show-hub", "-reverse"}, Kind::action, Cli_action::show_hub},
    {"unknown_option", {"--frobnicate"}, Kind::usage_error, Cli_action::start, "--frobnicate"},
    {"unknown_after_an_action", {"--screenshot", "--shot"}, Kind::usage_error, Cli_action::start, "--shot"},
    {"stray_argument", {"file.png"}, Kind::usage_error, Cli_action::start, "file.png"},
    {"two_actions", {"--screenshot", "--show-hub"}, Kind::usage_error, Cli_action::start},
    {"version_with_action", {"--version", "--screenshot"}, Kind::usage_error, Cli_action::start},
    {"qt_option_without_its_value", {"-platform"}, Kind::usage_error, Cli_action::start, "-platform"},
    {"single_dash_action", {"-screenshot"}, Kind::usage_error, Cli_action::start, "-screenshot"},
};

class Command_line_parse : public ::testing::TestWithParam<Case> {};

TEST_P(Command_line_parse, reads_the_action_or_the_question)
{
    const Case& c = GetParam();
    const Command_line line = parse_command_line(c.args);
    // The kind is checked first; the action field is compared only when an action was expected.
    EXPECT_EQ(line.kind, c.kind);
    if (c.kind == Kind::action) {
        EXPECT_EQ(line.action, c.action);
    }
    // A mistake is named, so the user sees which word was wrong.
    EXPECT_EQ(line.error.isEmpty(), c.kind != Kind::usage_error);
    // The message must contain the offending word, e.g. "--shot" for the row that follows
    // "--screenshot" with it.
    if (c.named) {
        EXPECT_TRUE(line.error.contains(QLatin1String(c.named))) << line.error.toStdString();
    }
}

// Each case's name becomes its test name, so names in the table must be unique and made of
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Lines, Command_line_parse, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Command_line_texts, usage_names_every_action_and_version_the_programs_version)
{
    // The name passed in is echoed straight after the prefix, so the usage text names the program
    // as it was called.
    const QString usage = usage_text(QStringLiteral("lanyin"));
    for (const char* option : {"--screenshot", "--translate-selection", "--show-hub", "--toggle-subtitles", "--help",
                               "--version"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.startsWith(QStringLiteral("用法: lanyin")));
    EXPECT_TRUE(version_text().startsWith(QStringLiteral("lanyin ")));
    // The anchored pattern means the version text is exactly one line: the name, three
    // dot-separated numbers, and a single closing newline.
    EXPECT_TRUE(version_text().contains(QRegularExpression(QStringLiteral("^lanyin \\d+\\.\\d+\\.\\d+\\n$"))));
}

// Each of the five actions is encoded, checked to be exactly one newline-terminated line, checked
// for distinctness against the ones before it, and decoded back to itself.
TEST(Request_lines, every_action_travels_as_its_own_line_and_reads_back)
{
    QSet<QByteArray> seen;
    for (Cli_action action : {Cli_action::start, Cli_action::screenshot, Cli_action::translate_selection,
                              Cli_action::show_hub, Cli_action::toggle_subtitles}) {
        const QByteArray line = request_line(action);
        ASSERT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_FALSE(seen.contains(line));
        seen.insert(line);
        // Asserting first keeps the dereference below from touching an empty optional.
        ASSERT_TRUE(action_from_request_line(line).has_value());
        EXPECT_EQ(*action_from_request_line(line), action);
    }
    // A program of an earlier version sends "raise" and expects "raised".
    EXPECT_EQ(request_line(Cli_action::start), QByteArray("raise\n"));
    EXPECT_EQ(answer_line(Cli_action::start), QByteArray("raised\n"));
    // Decoding is exact: a missing newline, a trailing space, other letter case, the option
    // spelling, an empty line and two lines in one are all refused.
    for (const QByteArray& bad : {QByteArray("raise"), QByteArray("screenshot \n"), QByteArray("SCREENSHOT\n"),
                                 QByteArray("--screenshot\n"), QByteArray("\n"), QByteArray("raise\nraise\n")})
        EXPECT_FALSE(action_from_request_line(bad).has_value()) << bad.toStdString();
}

}  // namespace
