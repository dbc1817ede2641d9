// The kind of session from what the environment says, and the log line naming it.
#include "app/desktop_session.h"

#include <gtest/gtest.h>

namespace {

// One environment: the three strings of Session_facts, WAYLAND_DISPLAY first, and the session the
// detection must choose.
struct Case {
    const char* name;
    Session_facts facts;
    Desktop_session expected;
};

// A non-empty display decides for Wayland even when the session type says x11; otherwise the
// session type decides regardless of letter case, and anything else, empty or tty, falls back to
// X11.
const Case k_cases[] = {
    {"gnome_wayland", {"wayland-0", "wayland", "GNOME"}, Desktop_session::wayland},
    {"kde_wayland", {"wayland-0", "wayland", "KDE"}, Desktop_session::wayland},
    {"session_type_only", {"", "wayland", "GNOME"}, Desktop_session::wayland},
    {"session_type_in_capitals", {"", "Wayland", ""}, Desktop_session::wayland},
    {"compositor_started_by_hand", {"wayland-1", "", "sway"}, Desktop_session::wayland},
    {"compositor_started_from_an_x11_session", {"wl-test", "x11", ""}, Desktop_session::wayland},
    {"x11", {"", "x11", "GNOME"}, Desktop_session::x11},
    {"tty_or_nothing_known", {"", "", ""}, Desktop_session::x11},
    {"tty_session_with_xvfb", {"", "tty", ""}, Desktop_session::x11},
};

class Session_detection : public ::testing::TestWithParam<Case> {};

TEST_P(Session_detection, picks_the_session_the_environment_names)
{
    const Case& c = GetParam();
    EXPECT_EQ(detect_session(c.facts), c.expected);
    const QString line = describe_session(c.facts);
    // The log line must open with the chosen session and, when a display is set, quote it as
    // WAYLAND_DISPLAY=value.
    EXPECT_TRUE(line.startsWith(c.expected == Desktop_session::wayland ? "Wayland session" : "X11 session"))
        << line.toStdString();
    if (!c.facts.wayland_display.isEmpty()) {
        EXPECT_TRUE(line.contains("WAYLAND_DISPLAY=" + c.facts.wayland_display)) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, Session_detection, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
