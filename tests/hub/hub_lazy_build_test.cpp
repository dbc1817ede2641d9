// The hub is built the first time something opens it. What happened before that (a login, a
// quota, settings changed on the strip, sentences of a task, selection translation switched on,
// a task started) is what it shows when it is built; every way of opening it builds it once; and
// what needs no hub (the history, the interpretation watch) works without one.
#include "core/history/history_store.h"
#include "core/worker/unseen_task_watch.h"
#include "gui/selection/context_menu_on_floating_window.h"
#include "gui/selection/floating_window.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translate_window.h"
#include "gui/selection/selection_translation.h"
#include "hub_fixture.h"
#include "local_service.h"
#include "wait_for.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QSqlDatabase>
#include <boost/asio/post.hpp>
#include <functional>
#include <future>

namespace {

const nlohmann::json scenario = {{"user", {{"id", "u-7"}, {"name", "早起的用户"}, {"vip", false}}},
                                 {"quota", {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", 600}}}};

std::vector<Aggregate_form*> hubs_on_top_level()
{
    std::vector<Aggregate_form*> hubs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* hub = qobject_cast<Aggregate_form*>(w))
            hubs.push_back(hub);
    return hubs;
}

class Hub_lazy_test : public Hub_test {
protected:
    void expect_no_hub(const char* when)
    {
        EXPECT_EQ(app_->built_hub(), nullptr) << when;
        EXPECT_TRUE(hubs_on_top_level().empty()) << when;
    }

    // Exactly one hub exists, the application's.
    void expect_one_hub(const char* when)
    {
        const std::vector<Aggregate_form*> hubs = hubs_on_top_level();
        ASSERT_EQ(hubs.size(), 1u) << when;
        EXPECT_EQ(hubs.front(), app_->built_hub()) << when;
    }

    template <typename F>
    auto on_worker(F f)
    {
        std::promise<decltype(f())> result;
        boost::asio::post(app_->worker().io_context(), [&] { result.set_value(f()); });
        return result.get_future().get();
    }
};

TEST_F(Hub_lazy_test, a_start_builds_no_hub_and_opens_no_history)
{
    start_without_hub();
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    QTest::qWait(50);
    expect_no_hub("after the strip showed");
    EXPECT_FALSE(app_->is_history_open());
    // Qt SQL has no connection: neither the database nor its driver was touched.
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
    // Nor are the selection's button and popup made before a selection needs them.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Selection_translate_window*>(w), nullptr);
    // Showing the strip again or bringing the program to the front opens no hub.
    app_->bring_to_front();
    app_->perform(Cli_action::toggle_subtitles);
    app_->perform(Cli_action::toggle_subtitles);
    expect_no_hub("after bring_to_front and toggling the strip");
    // Saving the settings does not need it either.
    app_->write_settings();
    expect_no_hub("after writing the settings");

    // The hub's first opening does not wait for the history database either: the
    // interpretation page opens it when it first shows the history.
    app_->show_hub();
    use_hub(*app_->built_hub());
    EXPECT_FALSE(app_->is_history_open());
    h_->btn_page_tongchuan_->click();
    EXPECT_TRUE(app_->is_history_open());
    EXPECT_FALSE(QSqlDatabase::connectionNames().isEmpty());
}

// Every way of opening the hub builds it at its first use and only then; a second opening (by
// the same way and then by the strip's button) uses the same hub.
TEST_F(Hub_lazy_test, every_way_of_opening_the_hub_builds_it_once)
{
    struct Way {
        const char* name;
        std::function<void(Application&)> open;
        bool shows_hub;
    };
    const Way ways[] = {
        {"the strip's user button", [](Application& app) { app.strip().ui->btn_login_and_settting_->click(); }, true},
        {"the launcher's logo",
         [](Application& app) { app.launcher().findChild<QPushButton*>("btn_xy_")->click(); }, true},
        {"lanyin --show-hub", [](Application& app) { app.perform(Cli_action::show_hub); }, true},
        {"the worker asks for a login", [](Application& app) { emit app.worker().need_to_login(); }, true},
        {"the popup's 文 button",
         [](Application& app) {
             app.selection().popup()->findChild<QPushButton*>("btn_show_text_trans_page_")->click();
         },
         true},
        // The translation of a selection is kept by the text page: it is built, not shown.
        {"a selection translated in the popup",
         [](Application& app) { app.selection().translate_in_popup("hello", {200, 200}); }, false},
        {"the settings of the hub asked for", [](Application& app) { app.hub(); }, false},
    };
    for (const Way& way : ways) {
        start_without_hub();
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
        expect_no_hub(way.name);
        way.open(*app_);
        QApplication::processEvents();
        expect_one_hub(way.name);
        Aggregate_form* first = app_->built_hub();
        ASSERT_NE(first, nullptr) << way.name;
        EXPECT_EQ(first->isVisible(), way.shows_hub) << way.name;
        way.open(*app_);
        w_->ui->btn_login_and_settting_->click();
        QApplication::processEvents();
        expect_one_hub(way.name);
        EXPECT_EQ(app_->built_hub(), first) << way.name;
        EXPECT_TRUE(first->isVisible()) << way.name;
        // Bringing the program to the front brings the opened hub along.
        first->showMinimized();
        app_->bring_to_front();
        EXPECT_FALSE(first->isMinimized()) << way.name;
    }
}

// A login that ends before the hub was ever opened (the worker's own steps, against the local
// service) is what the hub shows when it opens: the user page with the name and the quota.
TEST_F(Hub_lazy_test, a_login_before_the_hub_was_opened_shows_the_user_page_at_first_open)
{
    Local_service service(scenario);
    start_without_hub();
    app_->worker().spawn_send_auth_code("13800138000", "86");
    ASSERT_TRUE(wait_for([&] { return on_worker([&] { return !app_->worker().account().code_id().empty(); }); },
                         10000));
    app_->worker().spawn_login_with_auth_code("13800138000", "123456");
    ASSERT_TRUE(wait_for([&] { return app_->is_logged_in(); }, 10000));
    app_->worker().spawn_fetch_quota();
    ASSERT_TRUE(wait_for([&] { return stored("audio_worker_thr/user_name").toString() == "早起的用户"; }, 10000));
    QTest::qWait(300);
    expect_no_hub("after the login");

    app_->show_hub();
    use_hub(*app_->built_hub());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hub_));
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->user_name_->text(), "早起的用户");
    EXPECT_EQ(h_->btn_show_login_->icon().pixmap(56).toImage(),
              Hub_test_access::logged_in_icon(hub_).pixmap(56).toImage());
    // 600 s of quota, asked for before the hub existed (and again as the user page opened).
    ASSERT_TRUE(wait_for([&] { return h_->left_audio_quota_->text() == "10分钟"; }, 10000))
        << h_->left_audio_quota_->text().toStdString();

    // Logged out before the next first open: the login page, nothing of the old account.
    start_without_hub();
    ASSERT_TRUE(app_->is_logged_in());
    app_->worker().post_logout();
    ASSERT_TRUE(wait_for([&] { return !app_->is_logged_in(); }, 10000));
    app_->show_hub();
    use_hub(*app_->built_hub());
    EXPECT_EQ(page(), Aggregate_form::page_login);
    EXPECT_EQ(h_->user_name_->text(), "");
    EXPECT_EQ(h_->left_audio_quota_->text(), "");
}

// Settings changed on the strip, selection translation switched on from the launcher's menu and
// a running task, all before the hub exists: the hub shows each of them when it is built.
TEST_F(Hub_lazy_test, the_hub_shows_what_changed_before_it_was_built)
{
    use_silent_interpreter();
    start_without_hub();
    ASSERT_NE(app_->select_hook(), nullptr);
    app_->worker().account().set_user_token("user-token");
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    w_->ui->lang_combo_->setCurrentIndex(3);
    w_->ui->sound_src_->setCurrentIndex(0);
    emit w_->ui->sound_src_->activated(0);
    app_->launcher().context_menu()->findChild<QPushButton*>("btn_toggle_sel_trans_")->click();
    ASSERT_TRUE(app_->selection().is_on());
    w_->ui->toggle_btn->click();
    ASSERT_TRUE(w_->is_task_running());
    app_->launcher().show();
    expect_no_hub("before opening");

    app_->show_hub();
    use_hub(*app_->built_hub());
    EXPECT_EQ(Hub_test_access::lang_group(hub_)->checkedId(), 3);
    EXPECT_EQ(h_->lang_combo_->currentIndex(), 3);
    EXPECT_EQ(h_->sound_src_->currentIndex(), 0);
    EXPECT_TRUE(h_->toggle_sel_trans_->isChecked());
    EXPECT_TRUE(h_->toggle_subtitle_frame_->isChecked());
    EXPECT_TRUE(h_->btn_show_floating_win_->isChecked());
    EXPECT_EQ(h_->btn_show_floating_win_->text(), " 关闭浮窗");
    EXPECT_EQ(h_->btn_toggle_tc_->text(), "停止同传");
    EXPECT_FALSE(h_->lang_combo_->isEnabled());

    // From now on the hub follows: the switch off from the menu, the task stopped.
    app_->launcher().context_menu()->findChild<QPushButton*>("btn_toggle_sel_trans_")->click();
    EXPECT_FALSE(h_->toggle_sel_trans_->isChecked());
    w_->ui->toggle_btn->click();
    ASSERT_TRUE(wait_for([&] { return !w_->is_task_running(); }, 5000));
    EXPECT_EQ(h_->btn_toggle_tc_->text(), "开始同传");
}

// The sentences of a task are in the history (on disk) whether or not the hub was ever opened,
// and the hub built afterwards shows them.
TEST_F(Hub_lazy_test, sentences_before_the_hub_are_kept_and_shown_at_first_open)
{
    start_without_hub();
    emit app_->worker().show_sub_in_history("first sentence", "第一句");
    emit app_->worker().show_sub_in_history("second sentence", "第二句");
    QApplication::processEvents();
    expect_no_hub("after two sentences");
    ASSERT_TRUE(app_->is_history_open());
    EXPECT_EQ(app_->history().total(), 2u);
    {
        // Another reader of the same folder finds them on disk at once (a crash now loses none).
        Sub_history_store other;
        other.open(dir_.path());
        EXPECT_EQ(other.total(), 2u);
    }

    app_->show_hub();
    use_hub(*app_->built_hub());
    h_->btn_page_tongchuan_->click();
    const QString shown = h_->label_sub_history_->text();
    EXPECT_TRUE(shown.contains("second sentence")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("第一句")) << shown.toStdString();
    // A sentence now reaches the open page as well.
    emit app_->worker().show_sub_in_history("third sentence", "第三句");
    QApplication::processEvents();
    EXPECT_TRUE(h_->label_sub_history_->text().contains("third sentence"));
}

// The watch over a task nobody sees runs without a hub: the strip closed while a task runs (the
// hub never opened) stops the task after the watch's time, with its message.
TEST_F(Hub_lazy_test, closing_the_strip_of_a_running_task_starts_the_watch_without_a_hub)
{
    use_silent_interpreter();
    start_without_hub();
    app_->watch().set_interval(300);
    app_->worker().account().set_user_token("user-token");
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    w_->ui->toggle_btn->click();
    ASSERT_TRUE(app_->worker().is_task_running());
    // The launcher stays on screen, so closing the strip only hides it.
    app_->launcher().show();
    w_->close();
    EXPECT_FALSE(w_->isVisible());
    EXPECT_TRUE(app_->watch().is_running());
    ASSERT_TRUE(wait_for([&] { return !w_->is_task_running(); }, 5000));
    EXPECT_FALSE(app_->worker().is_task_running());
    EXPECT_EQ(strip_line(), "软件检测到您没有用同传, 为了节省您的费用, 已为您关闭同传");
    expect_no_hub("after the watch stopped the task");
}

}  // namespace
