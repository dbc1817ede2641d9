// The same checks on the hook over the scripted desktop and over the X server the tests run on,
// so the fake that the hub's tests use cannot drift from the desktop the program uses.
#include "core/selection/select_hook.h"
#include "selection_desktop.h"
#include "wait_for.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Desktop_factory = std::unique_ptr<Selection_desktop> (*)();

// Long enough that a test never races the hook's wait; the cases about the wait itself use the
// hook's own.
constexpr int patient_wait_ms = 20000;
// Past the hook's wait, with room for a loaded machine.
constexpr int after_the_wait_ms = Select_hook::selection_wait_ms + 700;

const QPoint from(300, 300);
const QPoint to(520, 340);

class Select_hook_contract : public ::testing::TestWithParam<Desktop_factory> {
protected:
    void SetUp() override
    {
        desktop_ = GetParam()();
        const std::string why = desktop_->missing();
        if (!why.empty())
            GTEST_SKIP() << why;
    }

    void make_hook(int wait_ms = patient_wait_ms)
    {
        hook_ = std::make_unique<Select_hook>(desktop_->take_mouse(), desktop_->take_selection(), nullptr, wait_ms);
        reported_ = std::make_unique<QSignalSpy>(hook_.get(), &Select_hook::selected_text_available);
        mouse_up_ = std::make_unique<QSignalSpy>(hook_.get(), &Select_hook::mouse_up);
    }

    void install(int wait_ms = patient_wait_ms)
    {
        make_hook(wait_ms);
        ASSERT_TRUE(hook_->install());
        ASSERT_TRUE(hook_->is_installed());
    }

    bool reported() { return wait_for([&] { return !reported_->isEmpty(); }); }
    // Events of the hook for a while; for checks that something does not happen.
    void linger(int ms) { wait_for([] { return false; }, ms); }

    std::unique_ptr<Selection_desktop> desktop_;
    std::unique_ptr<Select_hook> hook_;
    std::unique_ptr<QSignalSpy> reported_;
    std::unique_ptr<QSignalSpy> mouse_up_;
};

TEST_P(Select_hook_contract, a_drag_reports_the_selection_once_with_the_release_point_and_leaves_the_clipboard)
{
    struct Case {
        const char* name;
        bool selects_during_drag;  // most programs set the selection while the text is dragged over
    };
    for (const Case c : {Case{"selected during the drag", true}, Case{"selected after the release", false}}) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText("what the user copied");
        install();
        const QString text = QString(" 选中的 text %1 ").arg(c.name);
        ASSERT_TRUE(desktop_->drag(from, to, [&] {
            if (c.selects_during_drag) {
                ASSERT_TRUE(desktop_->select(text));
            }
        }));
        if (!c.selects_during_drag) {
            EXPECT_TRUE(reported_->isEmpty());
            ASSERT_TRUE(desktop_->select(text));
        }
        ASSERT_TRUE(reported());
        linger(300);
        ASSERT_EQ(reported_->size(), 1);
        EXPECT_EQ(reported_->at(0).at(0).toString(), text);  // untrimmed
        EXPECT_EQ(reported_->at(0).at(1).toPoint(), to);
        ASSERT_EQ(mouse_up_->size(), 1);
        EXPECT_EQ(mouse_up_->at(0).at(0).toPoint(), to);
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), "what the user copied");
        hook_.reset();
    }
}

TEST_P(Select_hook_contract, a_drag_without_a_new_selection_reports_nothing_and_frees_the_hook_after_a_second)
{
    install(Select_hook::selection_wait_ms);
    ASSERT_TRUE(desktop_->select("selected long before"));
    ASSERT_TRUE(desktop_->drag(from, to));
    linger(after_the_wait_ms);
    EXPECT_TRUE(reported_->isEmpty());
    // Had the hook still been waiting, this would have been taken as the drag's selection.
    ASSERT_TRUE(desktop_->select("selected without a drag"));
    linger(300);
    EXPECT_TRUE(reported_->isEmpty());
    // And it takes the next drag.
    ASSERT_TRUE(desktop_->drag(from, to, [&] { ASSERT_TRUE(desktop_->select("next")); }));
    ASSERT_TRUE(reported());
    EXPECT_EQ(reported_->at(0).at(0).toString(), "next");
}

TEST_P(Select_hook_contract, a_selection_of_blanks_is_not_reported)
{
    install();
    ASSERT_TRUE(desktop_->drag(from, to, [&] { ASSERT_TRUE(desktop_->select(" \t\n  \u3000")); }));
    linger(after_the_wait_ms);
    EXPECT_TRUE(reported_->isEmpty());
    EXPECT_EQ(mouse_up_->size(), 1);
    // The blank selection ended the request.
    ASSERT_TRUE(desktop_->drag(from, to, [&] { ASSERT_TRUE(desktop_->select("word")); }));
    ASSERT_TRUE(reported());
    EXPECT_EQ(reported_->at(0).at(0).toString(), "word");
}

TEST_P(Select_hook_contract, a_second_drag_while_waiting_only_reports_its_release)
{
    install();
    const QPoint second_to(700, 200);
    ASSERT_TRUE(desktop_->drag(from, to));
    ASSERT_TRUE(desktop_->drag(to, second_to));
    ASSERT_EQ(mouse_up_->size(), 2);
    EXPECT_EQ(mouse_up_->at(1).at(0).toPoint(), second_to);
    linger(300);
    EXPECT_TRUE(reported_->isEmpty());
    // The one request still waiting takes the selection, once, at the latest release point.
    ASSERT_TRUE(desktop_->select("late selection"));
    ASSERT_TRUE(reported());
    linger(300);
    ASSERT_EQ(reported_->size(), 1);
    EXPECT_EQ(reported_->at(0).at(0).toString(), "late selection");
    EXPECT_EQ(reported_->at(0).at(1).toPoint(), second_to);
}

TEST_P(Select_hook_contract, a_click_without_movement_reports_nothing)
{
    install();
    ASSERT_TRUE(desktop_->click(to));
    ASSERT_EQ(mouse_up_->size(), 1);
    EXPECT_EQ(mouse_up_->at(0).at(0).toPoint(), to);
    ASSERT_TRUE(desktop_->select("selected by a double click"));
    linger(after_the_wait_ms);
    EXPECT_TRUE(reported_->isEmpty());
}

TEST_P(Select_hook_contract, after_uninstall_nothing_is_reported)
{
    install();
    hook_->uninstall();
    EXPECT_FALSE(hook_->is_installed());
    desktop_->event_timeout_ms = 500;
    desktop_->drag(from, to, [&] { desktop_->select("unseen"); });
    linger(500);
    EXPECT_TRUE(mouse_up_->isEmpty());
    EXPECT_TRUE(reported_->isEmpty());
    // Installing again works.
    desktop_->event_timeout_ms = 5000;
    ASSERT_TRUE(hook_->install());
    ASSERT_TRUE(desktop_->drag(from, to, [&] { ASSERT_TRUE(desktop_->select("seen again")); }));
    ASSERT_TRUE(reported());
}

TEST_P(Select_hook_contract, installing_where_the_desktop_cannot_select_says_so)
{
    desktop_->make_unavailable();
    make_hook();
    QSignalSpy unavailable(hook_.get(), &Select_hook::unavailable);
    EXPECT_FALSE(hook_->install());
    EXPECT_FALSE(hook_->is_installed());
    ASSERT_EQ(unavailable.size(), 1);
    EXPECT_EQ(unavailable.at(0).at(0).toString(), Select_hook::unavailable_text);
}

INSTANTIATE_TEST_SUITE_P(Desktops, Select_hook_contract, ::testing::Values(&make_fake_desktop, &make_x11_desktop),
                         [](const auto& info) { return info.index == 0 ? "fake" : "x11"; });

}  // namespace
