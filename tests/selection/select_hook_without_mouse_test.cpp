// The hook without a global mouse, as on a Wayland desktop: a change of the selection alone
// reports the text once it settles, at the place the program names. Checked over the scripted
// desktop and over the X server's PRIMARY selection (the way a compositor hands its programs'
// selections to the program through XWayland), plus the cases only the script can stage.
#include "core/selection/select_hook.h"
#include "platform/fake/selection_fake.h"
#include "selection_desktop.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Desktop_factory = std::unique_ptr<Selection_desktop> (*)();

const QPoint beside_the_launcher(1700, 900);

class Hook_without_mouse : public ::testing::TestWithParam<Desktop_factory> {
protected:
    void SetUp() override
    {
        desktop_ = GetParam()();
        const std::string why = desktop_->missing();
        if (!why.empty())
            GTEST_SKIP() << why;
        hook_ = std::make_unique<Select_hook>(nullptr, desktop_->take_selection());
        hook_->set_place_without_pointer([] { return beside_the_launcher; });
        reported_ = std::make_unique<QSignalSpy>(hook_.get(), &Select_hook::selected_text_available);
        ASSERT_TRUE(hook_->install());
        EXPECT_FALSE(hook_->follows_the_mouse());
    }

    void linger(int ms) { wait_for([] { return false; }, ms); }

    std::unique_ptr<Selection_desktop> desktop_;
    std::unique_ptr<Select_hook> hook_;
    std::unique_ptr<QSignalSpy> reported_;
};

TEST_P(Hook_without_mouse, a_new_selection_is_reported_once_it_settles_at_the_named_place)
{
    ASSERT_TRUE(desktop_->select(QStringLiteral("Hello Wayland")));
    // Not before it has stayed the same for a moment.
    EXPECT_TRUE(reported_->isEmpty());
    ASSERT_TRUE(wait_for([&] { return !reported_->isEmpty(); }));
    linger(Select_hook::selection_settle_ms + 200);
    ASSERT_EQ(reported_->size(), 1);
    EXPECT_EQ((*reported_)[0][0].toString(), QStringLiteral("Hello Wayland"));
    EXPECT_EQ((*reported_)[0][1].toPoint(), beside_the_launcher);
}

TEST_P(Hook_without_mouse, a_selection_growing_under_a_drag_is_reported_once_as_it_ends)
{
    for (const char* step : {"H", "Hel", "Hello", "Hello wor", "Hello world"})
        ASSERT_TRUE(desktop_->select(QString::fromLatin1(step)));
    ASSERT_TRUE(wait_for([&] { return !reported_->isEmpty(); }));
    linger(Select_hook::selection_settle_ms + 200);
    ASSERT_EQ(reported_->size(), 1);
    EXPECT_EQ((*reported_)[0][0].toString(), QStringLiteral("Hello world"));
}

TEST_P(Hook_without_mouse, the_same_text_again_is_quiet_for_a_while_a_new_text_is_not)
{
    ASSERT_TRUE(desktop_->select(QStringLiteral("first")));
    ASSERT_TRUE(wait_for([&] { return reported_->size() == 1; }));
    // The program announces the same selection again (it got the focus back).
    ASSERT_TRUE(desktop_->select(QStringLiteral("first")));
    linger(Select_hook::selection_settle_ms + 300);
    EXPECT_EQ(reported_->size(), 1);
    ASSERT_TRUE(desktop_->select(QStringLiteral("second")));
    ASSERT_TRUE(wait_for([&] { return reported_->size() == 2; }));
    EXPECT_EQ((*reported_)[1][0].toString(), QStringLiteral("second"));
}

TEST_P(Hook_without_mouse, blanks_and_changes_after_uninstall_are_not_reported)
{
    ASSERT_TRUE(desktop_->select(QStringLiteral("   \n\t ")));
    linger(Select_hook::selection_settle_ms + 300);
    EXPECT_TRUE(reported_->isEmpty());
    hook_->uninstall();
    ASSERT_TRUE(desktop_->select(QStringLiteral("after uninstall")));
    linger(Select_hook::selection_settle_ms + 300);
    EXPECT_TRUE(reported_->isEmpty());
    // What is selected now can still be asked for (lanyin --translate-selection).
    EXPECT_EQ(hook_->current_selection(), QStringLiteral("after uninstall"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, Hook_without_mouse, ::testing::Values(&make_fake_desktop, &make_x11_desktop),
                         [](const ::testing::TestParamInfo<Desktop_factory>& info) {
                             return std::string(info.index == 0 ? "scripted" : "x11");
                         });

// Cases only the script can stage.
class Hook_without_mouse_scripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto selection = std::make_unique<platform::Fake_text_selection>();
        selection_ = selection.get();
        hook_ = std::make_unique<Select_hook>(nullptr, std::move(selection));
        reported_ = std::make_unique<QSignalSpy>(hook_.get(), &Select_hook::selected_text_available);
        ASSERT_TRUE(hook_->install());
    }
    void linger(int ms) { wait_for([] { return false; }, ms); }

    platform::Fake_text_selection* selection_ = nullptr;
    std::unique_ptr<Select_hook> hook_;
    std::unique_ptr<QSignalSpy> reported_;
};

TEST_F(Hook_without_mouse_scripted, a_selection_handed_over_late_is_read_while_the_wait_lasts)
{
    selection_->announce();  // nothing to read yet
    linger(Select_hook::selection_settle_ms + 150);
    EXPECT_TRUE(reported_->isEmpty());
    selection_->set_text_quietly(QStringLiteral("late text"));
    ASSERT_TRUE(wait_for([&] { return !reported_->isEmpty(); }, Select_hook::selection_wait_ms));
    EXPECT_EQ((*reported_)[0][0].toString(), QStringLiteral("late text"));
}

TEST_F(Hook_without_mouse_scripted, a_selection_never_handed_over_is_given_up_after_the_wait)
{
    selection_->announce();
    linger(Select_hook::selection_wait_ms + 200);
    selection_->set_text_quietly(QStringLiteral("too late"));
    linger(500);
    EXPECT_TRUE(reported_->isEmpty());
}

TEST_F(Hook_without_mouse_scripted, text_selected_in_our_own_windows_is_not_reported)
{
    selection_->set_own(true);
    selection_->select(QStringLiteral("our popup's text"));
    linger(Select_hook::selection_settle_ms + 300);
    EXPECT_TRUE(reported_->isEmpty());
    // Without a named place the report still comes (the hub then uses its own).
    selection_->set_own(false);
    selection_->select(QStringLiteral("theirs"));
    ASSERT_TRUE(wait_for([&] { return !reported_->isEmpty(); }));
    EXPECT_EQ((*reported_)[0][1].toPoint(), QPoint());
}

TEST_F(Hook_without_mouse_scripted, installing_needs_only_the_selection)
{
    hook_->uninstall();
    selection_->set_available(false);
    QSignalSpy unavailable(hook_.get(), &Select_hook::unavailable);
    EXPECT_FALSE(hook_->install());
    EXPECT_EQ(unavailable.size(), 1);
    selection_->set_available(true);
    EXPECT_TRUE(hook_->install());
}

}  // namespace
