// The windows that are translucent by design, with and without a compositing manager: the
// watcher of the X server's compositing manager, each window's look in both cases, and the
// application following a compositing manager that starts or ends while it runs.
#include "gui/selection/context_menu_on_floating_window.h"
#include "gui/selection/floating_window.h"
#include "gui/selection/selection_translate_button.h"
#include "platform/compositing.h"
#include "platform/fake/compositing_fake.h"
#include "strip_fixture.h"
#include "x11_compositor_stand_in.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

int alpha_at(QWidget* w, QPoint p)
{
    return qAlpha(w->grab().toImage().pixel(p));
}

TEST(X11_compositing, follows_a_compositing_manager_that_starts_and_ends)
{
    if (!have_display())
        GTEST_SKIP() << "no X server";
    if (x11_compositing_manager_runs(nullptr))
        GTEST_SKIP() << "the X server already has a compositing manager";
    const auto watcher = platform::x11_compositing();
    EXPECT_FALSE(watcher->is_active());
    QSignalSpy changed(watcher.get(), &platform::Compositing::changed);

    auto manager = std::make_unique<X11_compositor_stand_in>(nullptr);
    ASSERT_TRUE(manager->owns_selection());
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.takeFirst().at(0).toBool(), true);
    EXPECT_TRUE(watcher->is_active());

    manager.reset();
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.takeFirst().at(0).toBool(), false);
    EXPECT_FALSE(watcher->is_active());
}

// A window translucent by design: where its shape leaves it transparent, and a point of its
// ground, which is half transparent (frosted) with a compositing manager when `frosted`.
struct Translucent_window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget*, bool)> set_compositing;
    QPoint outside;
    QPoint ground;
    bool frosted;
};

std::vector<Translucent_window> translucent_windows()
{
    return {
        // The launcher's left end is a half circle; its right end is square.
        {"launcher", [] { return std::make_unique<Floating_window>(); },
         [](QWidget* w, bool on) { static_cast<Floating_window*>(w)->set_compositing(on); }, QPoint(2, 2),
         QPoint(220, 2), true},
        {"launcher menu", [] { return std::make_unique<Context_menu_on_floating_window>(); },
         [](QWidget* w, bool on) { static_cast<Context_menu_on_floating_window*>(w)->set_compositing(on); },
         QPoint(1, 1), QPoint(66, 3), true},
        // The button is its icon in the middle of a wider window.
        {"selection button", [] { return std::make_unique<Selection_translate_button>(); },
         [](QWidget* w, bool on) { static_cast<Selection_translate_button*>(w)->set_compositing(on); },
         QPoint(5, 18), QPoint(47, 18), false},
    };
}

TEST(Translucent_windows, are_opaque_and_cut_to_their_shape_only_without_a_compositing_manager)
{
    if (!have_display())
        GTEST_SKIP() << "no X server";
    for (const Translucent_window& c : translucent_windows()) {
        SCOPED_TRACE(c.name);
        const auto w = c.make();
        w->move(300, 300);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

        c.set_compositing(w.get(), false);
        EXPECT_FALSE(w->mask().isEmpty());
        EXPECT_FALSE(w->mask().contains(c.outside));
        EXPECT_TRUE(w->mask().contains(c.ground));
        EXPECT_EQ(alpha_at(w.get(), c.ground), 255);

        c.set_compositing(w.get(), true);
        EXPECT_TRUE(w->mask().isEmpty());
        EXPECT_EQ(alpha_at(w.get(), c.outside), 0);
        if (c.frosted)
            EXPECT_LT(alpha_at(w.get(), c.ground), 255);
        else
            EXPECT_EQ(alpha_at(w.get(), c.ground), 255);

        // Back again, as when the compositing manager ends while the window is shown.
        c.set_compositing(w.get(), false);
        EXPECT_FALSE(w->mask().contains(c.outside));
        EXPECT_EQ(alpha_at(w.get(), c.ground), 255);
    }
}

class Application_compositing_test : public Strip_test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        audio_ = std::make_shared<platform::Fake_audio_system>();
        Desktop_services services = test_desktop(audio_, secrets_);
        auto compositing = std::make_unique<platform::Compositing_fake>(false);
        compositing_ = compositing.get();
        services.compositing = std::move(compositing);
        app_ = std::make_unique<Application>(std::move(services), dir_.path());
        w_ = &app_->strip();
    }

    // A point of the strip's ground, away from its lines and its menu.
    int strip_ground_alpha() { return alpha_at(w_, QPoint(w_->width() / 2, w_->height() - 3)); }

    platform::Compositing_fake* compositing_ = nullptr;
};

TEST_F(Application_compositing_test, strip_and_launcher_follow_the_compositing_manager)
{
    if (!have_display())
        GTEST_SKIP() << "no X server";
    ASSERT_EQ(app_->settings().background_opacity(), 50);
    show_window();
    QWidget& launcher = app_->launcher();
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));

    EXPECT_EQ(strip_ground_alpha(), 255);
    EXPECT_FALSE(launcher.mask().isEmpty());

    compositing_->set_active(true);
    EXPECT_NEAR(strip_ground_alpha(), 128, 2);
    EXPECT_TRUE(launcher.mask().isEmpty());

    // The opacity chosen later counts only where something blends it.
    app_->settings().set_background_opacity(80);
    EXPECT_NEAR(strip_ground_alpha(), 204, 2);
    compositing_->set_active(false);
    EXPECT_EQ(strip_ground_alpha(), 255);
}

}  // namespace
