// Selection translation on a real Wayland desktop (run inside with-mutter.sh): the program runs
// through XWayland and has no global mouse there, so the text a Wayland program selects must
// reach it as the X server's PRIMARY selection, which the compositor keeps in step. Here a
// Wayland client (wl-copy) takes the primary selection and the hook, built as the program
// builds it on Wayland, reports the text.
#include "core/selection/select_hook.h"
#include "platform/global_mouse.h"
#include "platform/text_selection.h"
#include "wait_for.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class Xwayland_selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "needs a Wayland compositor (run through tests/wayland/with-mutter.sh)";
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the program runs through XWayland; this test too";
        if (QStandardPaths::findExecutable("wl-copy").isEmpty())
            GTEST_SKIP() << "needs wl-copy (wl-clipboard)";
        hook_ = std::make_unique<Select_hook>(nullptr, platform::desktop_text_selection());
        hook_->set_place_without_pointer([] { return QPoint(1000, 600); });
        reported_ = std::make_unique<QSignalSpy>(hook_.get(), &Select_hook::selected_text_available);
        ASSERT_TRUE(hook_->install());
    }

    void TearDown() override
    {
        // wl-copy keeps serving the selection in the background until it is replaced.
        QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--primary"), QStringLiteral("--clear")});
    }

    // A Wayland program selects `text`.
    void select_in_wayland(const QString& text)
    {
        QProcess copy;
        copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--primary"), text});
        ASSERT_TRUE(copy.waitForFinished(5000));
        ASSERT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
    }

    std::unique_ptr<Select_hook> hook_;
    std::unique_ptr<QSignalSpy> reported_;
};

TEST_F(Xwayland_selection, text_a_wayland_program_selects_is_reported)
{
    select_in_wayland(QStringLiteral("Hello from a Wayland program"));
    ASSERT_TRUE(wait_for([&] { return !reported_->isEmpty(); }, 5000));
    EXPECT_EQ((*reported_)[0][0].toString(), QStringLiteral("Hello from a Wayland program"));
    EXPECT_EQ((*reported_)[0][1].toPoint(), QPoint(1000, 600));

    select_in_wayland(QStringLiteral("选中的中文"));
    ASSERT_TRUE(wait_for([&] { return reported_->size() == 2; }, 5000));
    EXPECT_EQ((*reported_)[1][0].toString(), QStringLiteral("选中的中文"));
    // What --translate-selection reads.
    EXPECT_EQ(hook_->current_selection(), QStringLiteral("选中的中文"));
}

}  // namespace
