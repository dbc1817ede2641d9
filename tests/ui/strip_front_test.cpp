// A later start of the program asks the running one to come to the front (bring_to_front): the
// strip and, when it is open, the hub end up above other windows, un-minimised and shown.
#include "strip_fixture.h"
#include "x11_stacking.h"

#include <QPushButton>
#include <functional>

namespace {

class Strip_front_test : public Strip_test {
protected:
    // A window of another program laid over `w`.
    std::unique_ptr<X11_cover_window> cover(QWidget* w)
    {
        const QRect r = w->frameGeometry();
        auto c = std::make_unique<X11_cover_window>(display_name_.constData(), r.x(), r.y(), r.width(), r.height());
        EXPECT_TRUE(x11_is_above(display_name_.constData(), c->id(), w->winId()));
        return c;
    }

    // Lets the X server see what the program asked for.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::sync();
            QTest::qWait(20);
        }
    }

    const QByteArray display_name_ = qgetenv("DISPLAY");
};

TEST_F(Strip_front_test, the_covered_strip_comes_above_and_the_closed_hub_stays_closed)
{
    if (!have_display())
        GTEST_SKIP() << "needs an X server";
    show_window();
    const auto c = cover(w_);

    app_->bring_to_front();
    settle();
    EXPECT_TRUE(x11_is_above(display_name_.constData(), w_->winId(), c->id()));
    EXPECT_TRUE(w_->isVisible());
    EXPECT_FALSE(hub()->isVisible());
}

TEST_F(Strip_front_test, the_open_hub_and_a_closed_or_minimised_strip_come_back_above)
{
    if (!have_display())
        GTEST_SKIP() << "needs an X server";
    show_window();
    QTest::mouseClick(child<QPushButton>(w_, "btn_login_and_settting_"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hub()));

    struct Case {
        const char* name;
        std::function<void(MainWindow&)> put_away;
    };
    const Case cases[] = {
        {"strip closed while the hub is open", [](MainWindow& w) { w.close(); }},
        {"strip minimised", [](MainWindow& w) { w.minimize_window(); }},
        {"hub minimised", [this](MainWindow&) { app_->hub().setWindowState(Qt::WindowMinimized); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.put_away(*w_);
        settle();
        const auto hub_cover = cover(hub());
        const auto strip_cover = cover(w_);
        app_->bring_to_front();
        settle();
        EXPECT_TRUE(w_->isVisible());
        EXPECT_FALSE(w_->isMinimized());
        EXPECT_TRUE(hub()->isVisible());
        EXPECT_FALSE(hub()->isMinimized());
        EXPECT_TRUE(x11_is_above(display_name_.constData(), w_->winId(), strip_cover->id()));
        EXPECT_TRUE(x11_is_above(display_name_.constData(), hub()->winId(), hub_cover->id()));
    }
}

}  // namespace
