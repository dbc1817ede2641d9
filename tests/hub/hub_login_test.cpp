// Logging in, staying logged in across a restart and logging out, against the local service over
// TLS; where the user token is kept.
#include "hub_fixture.h"
#include "local_service.h"
#include "log_capture.h"
#include "platform/fake/web_view_fake.h"
#include "wait_for.h"
#include "gui/web/web_login.h"

#include <boost/asio/post.hpp>
#include <future>
#include <sys/stat.h>

namespace {

// The local service's replies for every test here: a vip user and 3599 seconds of monthly audio
// quota, which the login and quota checks below compare against.
const nlohmann::json scenario = {{"user", {{"id", "u-42"}, {"name", "岚音测试"}, {"vip", true}}},
                                 {"quota", {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", 3599}}}};

// Returns only the permission bits of the file, so a regular file stored as 0100600 compares equal
// to 0600.
unsigned mode_of(const QString& path)
{
    struct stat st {};
    // When stat fails the result is 07777, which matches none of the expected modes, so a missing
    // file fails the check instead of passing it.
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return 07777;
    return st.st_mode & 07777;
}

// Each test gets a fresh local service and counts the requests it recorded, by route, to prove
// what was and was not asked.
class Hub_login_test : public Hub_test {
protected:
    std::size_t count(const std::string& route) const
    {
        std::size_t n = 0;
        // Records without a "route" field count as an empty route, so they never match a named
        // one.
        for (const auto& r : service_->records())
            n += r.value("route", "") == route;
        return n;
    }

    // Polls for up to 10 s until at least n requests on that route are recorded; n = 2 waits for a
    // second request after an earlier one.
    bool wait_for_route(const std::string& route, std::size_t n = 1)
    {
        return wait_for([&] { return count(route) >= n; }, 10000);
    }

    // Runs `f` on the worker's thread, where the account lives, and returns its result.
    template <typename F>
    auto on_worker(F f)
    {
        // The calling thread blocks on the future until the worker has run f, which keeps the
        // by-reference captures alive for the posted lambda.
        std::promise<decltype(f())> result;
        boost::asio::post(app_->worker().io_context(), [&] { result.set_value(f()); });
        return result.get_future().get();
    }

    // The reply to the code request has been read (the service records the request before).
    bool code_arrived()
    {
        // The code id is read on the worker's thread, where the account is changed, and is
        // non-empty only once the reply was parsed.
        return wait_for([&] { return on_worker([&] { return !app_->worker().account().code_id().empty(); }); }, 10000);
    }

    // The whole phone-code login through the hub's widgets.
    void log_in_with_phone_code()
    {
        h_->edit_phone->setText("13800138000");
        h_->btn_get_auth_code_->click();
        ASSERT_TRUE(code_arrived());
        h_->edit_auth_code->setText("123456");
        h_->btn_login_->click();
        // On a timeout the login page's message is printed, which usually names the failing step.
        ASSERT_TRUE(wait_for([&] { return app_->is_logged_in(); }, 10000)) << h_->msg_->text().toStdString();
    }

    // A member initialiser, so the service exists before any test body calls start().
    std::unique_ptr<Local_service> service_ = std::make_unique<Local_service>(scenario);
};

TEST_F(Hub_login_test, phone_code_login_fills_the_user_page_and_the_strip)
{
    start();
    show_hub();
    log_in_with_phone_code();
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->user_name_->text(), "岚音测试");
    // The strip names the vip status because the scenario's user is vip; compare the web login
    // below, whose non-vip user gets no such clause.
    EXPECT_EQ(strip_line(), "登录成功, 用户名: 岚音测试, 为岚音vip用户.");
    EXPECT_TRUE(h_->btn_login_->isEnabled());
    EXPECT_EQ(h_->edit_auth_code->text(), "");
    // QIcon has no equality, so both icons are rendered at 56 px and compared as images.
    EXPECT_EQ(h_->btn_show_login_->icon().pixmap(56).toImage(), Hub_test_access::logged_in_icon(hub_).pixmap(56).toImage());
    // The quota follows: 3599 s is 59 whole minutes.
    ASSERT_TRUE(wait_for([&] { return h_->left_audio_quota_->text() == "59分钟"; }, 10000))
        << h_->left_audio_quota_->text().toStdString();
    EXPECT_FALSE(app_->worker().account().user_token().empty());
}

// A login is in the settings file before the program ends, so a crash or a killed session
// keeps it; the web login's too.
TEST_F(Hub_login_test, a_login_is_written_to_the_settings_file_at_once)
{
    start();
    show_hub();
    log_in_with_phone_code();
    const std::string token = app_->worker().account().user_token();
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(stored("audio_worker_thr/token").toString().toStdString(), token);
    EXPECT_EQ(stored("audio_worker_thr/user_name").toString(), "岚音测试");
    EXPECT_EQ(stored("audio_worker_thr/vip").toString(), "true");
    // The file holds the token, so only its owner may read or write it.
    EXPECT_EQ(mode_of(settings_file()), 0600);

    // Reading the token back after this restart proves it was written at login, since nothing
    // called write_settings.
    start();  // without the shut-down's writing
    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(app_->worker().account().user_token(), token);

    emit h_->logout_link_->linkActivated("#logout");
    ASSERT_TRUE(wait_for([&] { return !app_->is_logged_in(); }));
    // The web login reuses the phone login's token; only name and vip differ, so the asserts show
    // those two keys were rewritten.
    app_->account().web_login_succ("网页用户", 0, false, QString::fromStdString(token));
    EXPECT_EQ(stored("audio_worker_thr/token").toString().toStdString(), token);
    EXPECT_EQ(stored("audio_worker_thr/user_name").toString(), "网页用户");
    EXPECT_EQ(stored("audio_worker_thr/vip").toString(), "false");
    start();
    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(h_->user_name_->text(), "网页用户");
}

TEST_F(Hub_login_test, a_stored_login_opens_the_user_page_and_asks_for_the_quota)
{
    start();
    show_hub();
    log_in_with_phone_code();
    // Waiting for the first quota request keeps it from landing after the restart and spoiling the
    // count of one.
    ASSERT_TRUE(wait_for_route("quota"));
    app_->write_settings();

    start();  // a restart
    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(h_->user_name_->text(), "岚音测试");
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->btn_show_login_->icon().pixmap(56).toImage(), Hub_test_access::logged_in_icon(hub_).pixmap(56).toImage());
    EXPECT_EQ(count("quota"), 1u);  // nothing asked before anyone looks
    show_hub();
    // A second quota request appears only once the hub is shown.
    ASSERT_TRUE(wait_for_route("quota", 2));
    EXPECT_TRUE(wait_for([&] { return h_->left_audio_quota_->text() == "59分钟"; }, 10000));
}

TEST_F(Hub_login_test, the_code_button_counts_down_60_seconds_and_cannot_be_pressed_meanwhile)
{
    start();
    show_hub();
    h_->edit_phone->setText("13800138000");
    QTest::mouseClick(h_->btn_get_auth_code_, Qt::LeftButton);
    EXPECT_FALSE(h_->btn_get_auth_code_->isEnabled());
    // The countdown starts at 60 before the reply arrives, so a fast second click cannot send a
    // second code.
    EXPECT_EQ(h_->btn_get_auth_code_->text(), "重新发送(60s)");
    ASSERT_TRUE(wait_for_route("send_sms_code"));

    // Neither clicking nor the keyboard reaches the disabled button.
    QTest::mouseClick(h_->btn_get_auth_code_, Qt::LeftButton);
    h_->btn_get_auth_code_->setFocus();
    QTest::keyClick(h_->btn_get_auth_code_, Qt::Key_Space);
    // The one-second tick, driven by hand: 59 ticks leave it locked, the 60th frees it.
    for (int tick = 1; tick < 60; ++tick) {
        // Each call is one tick: after tick t the text shows 60 - t seconds, e.g. tick 1 gives 59s
        // and tick 59 gives 1s.
        app_->account().update_btn_get_auth_code();
        ASSERT_FALSE(h_->btn_get_auth_code_->isEnabled()) << tick;
        ASSERT_EQ(h_->btn_get_auth_code_->text(), QString("重新发送(%1s)").arg(60 - tick));
    }
    QTest::qWait(300);
    // Still one request: neither the click nor the space key on the locked button reached the
    // service.
    EXPECT_EQ(count("send_sms_code"), 1u);
    // The 60th tick takes the countdown to zero and restores the original label.
    app_->account().update_btn_get_auth_code();
    EXPECT_TRUE(h_->btn_get_auth_code_->isEnabled());
    EXPECT_EQ(h_->btn_get_auth_code_->text(), "获取验证码");
    h_->btn_get_auth_code_->click();
    EXPECT_TRUE(wait_for_route("send_sms_code", 2));
}

TEST_F(Hub_login_test, the_real_timer_ticks_once_a_second)
{
    start();
    show_hub();
    h_->edit_phone->setText("13800138000");
    h_->btn_get_auth_code_->click();
    // 1300 ms fits one tick of a one-second timer but not two, so the label must read 59s.
    QTest::qWait(1300);
    EXPECT_EQ(h_->btn_get_auth_code_->text(), "重新发送(59s)");
}

TEST_F(Hub_login_test, errors_show_on_the_login_page_or_on_the_strip_and_release_the_buttons)
{
    start();
    show_hub();
    // A malformed number: the code button is released at once.
    h_->edit_phone->setText("12ab");
    h_->btn_get_auth_code_->click();
    ASSERT_TRUE(wait_for([&] { return h_->msg_->text() == "手机号码格式有误"; }));
    EXPECT_TRUE(h_->btn_get_auth_code_->isEnabled());
    EXPECT_EQ(h_->btn_get_auth_code_->text(), "获取验证码");
    // The countdown itself is zero, not only the button, so the next tick cannot lock it again.
    EXPECT_EQ(app_->account().auth_code_countdown(), 0);

    // A wrong code.
    h_->edit_phone->setText("13800138000");
    h_->btn_get_auth_code_->click();
    ASSERT_TRUE(code_arrived());
    h_->edit_auth_code->setText("000000");
    h_->btn_login_->click();
    // The login button stays disabled while the request is out, so a second login cannot start
    // meanwhile.
    EXPECT_FALSE(h_->btn_login_->isEnabled());
    ASSERT_TRUE(wait_for([&] { return h_->msg_->text() == "验证码有误或已过期"; }, 10000));
    EXPECT_TRUE(h_->btn_login_->isEnabled());
    EXPECT_EQ(h_->edit_auth_code->text(), "");
    EXPECT_FALSE(app_->is_logged_in());

    // With the hub out of sight the strip says it.
    hub_->hide();
    // The code field was emptied by the failed login, so this click fails locally with the
    // empty-code message.
    h_->btn_login_->click();
    ASSERT_TRUE(wait_for([&] { return strip_line() == "请输入验证码"; }));
}

TEST_F(Hub_login_test, logout_empties_the_three_keys_in_the_file_at_once)
{
    start();
    show_hub();
    log_in_with_phone_code();
    // Writing first makes the stored keys hold the login, so the checks after logout show that
    // logout itself rewrote them.
    app_->write_settings();
    ASSERT_EQ(stored("audio_worker_thr/user_name").toString(), "岚音测试");
    ASSERT_FALSE(stored("audio_worker_thr/token").toString().isEmpty());
    ASSERT_EQ(stored("audio_worker_thr/vip").toString(), "true");

    emit h_->logout_link_->linkActivated("#logout");
    ASSERT_TRUE(wait_for([&] { return page() == Aggregate_form::page_login; }));
    EXPECT_EQ(stored("audio_worker_thr/user_name").toString(), "");
    EXPECT_EQ(stored("audio_worker_thr/token").toString(), "");
    // The vip key is reset to "false", not emptied like the other two.
    EXPECT_EQ(stored("audio_worker_thr/vip").toString(), "false");
    EXPECT_FALSE(app_->is_logged_in());
    EXPECT_EQ(h_->user_name_->text(), "");
    EXPECT_EQ(h_->left_audio_quota_->text(), "");
    EXPECT_EQ(strip_line(), "");
    EXPECT_EQ(h_->btn_show_login_->icon().pixmap(56).toImage(), Hub_test_access::logged_out_icon(hub_).pixmap(56).toImage());

    // After a restart the cleared file yields no login and the login page.
    start();
    EXPECT_FALSE(app_->is_logged_in());
    EXPECT_EQ(page(), Aggregate_form::page_login);
}

TEST_F(Hub_login_test, a_secret_store_that_answers_keeps_the_token_out_of_the_file)
{
    // The fixture's secret store now reports itself available, so the token goes there instead of
    // the settings file.
    secrets_->answers = true;
    start();
    show_hub();
    log_in_with_phone_code();
    const std::string token = app_->worker().account().user_token();
    app_->write_settings();
    EXPECT_EQ(secrets_->entries.value("user_token").toStdString(), token);
    EXPECT_EQ(stored("audio_worker_thr/token").toString(), "");
    QFile file(settings_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched as well, so no other key or encoding may carry the token either.
    EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(token)));

    start();
    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(app_->worker().account().user_token(), token);

    emit h_->logout_link_->linkActivated("#logout");
    ASSERT_TRUE(wait_for([&] { return !app_->is_logged_in(); }));
    // Logout removes the entry from the store, so the restart below finds no token anywhere.
    EXPECT_FALSE(secrets_->entries.contains("user_token"));
    start();
    EXPECT_FALSE(app_->is_logged_in());
}

TEST_F(Hub_login_test, without_a_secret_store_the_file_keeps_the_token_for_its_owner_only)
{
    auto& log = Log_capture::install();
    // Drops the lines logged before this point, so only this test's start and login are checked.
    log.take();
    start();
    show_hub();
    log_in_with_phone_code();
    const std::string token = app_->worker().account().user_token();
    app_->write_settings();
    // Writing twice while the single missing-store line is expected shows the warning is logged
    // once, not on every write.
    app_->write_settings();
    EXPECT_EQ(stored("audio_worker_thr/token").toString().toStdString(), token);
    EXPECT_EQ(mode_of(settings_file()), 0600);
    // The settings folder is also limited to its owner.
    EXPECT_EQ(mode_of(dir_.path() + "/settings"), 0700);

    int store_lines = 0;
    for (const std::string& line : log.take()) {
        // No captured log line may contain the token itself.
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        store_lines += line.find("no secret store") != std::string::npos;
    }
    EXPECT_EQ(store_lines, 1);

    start();
    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(app_->worker().account().user_token(), token);
}

TEST_F(Hub_login_test, a_token_left_in_the_file_moves_into_the_store_once_it_answers)
{
    start();
    show_hub();
    log_in_with_phone_code();
    const std::string token = app_->worker().account().user_token();
    app_->write_settings();
    ASSERT_EQ(stored("audio_worker_thr/token").toString().toStdString(), token);

    secrets_->answers = true;
    // At this start the token is still read from the file, since the store was empty when it was
    // written.
    start();
    EXPECT_EQ(app_->worker().account().user_token(), token);
    app_->write_settings();
    // The next write moves it: the file's key empties and the store gains the same token.
    EXPECT_EQ(stored("audio_worker_thr/token").toString(), "");
    EXPECT_EQ(secrets_->entries.value("user_token").toStdString(), token);
}

TEST_F(Hub_login_test, web_login_buttons_open_one_dialog_and_its_result_logs_in)
{
    start();
    // Fake web views let the dialog open without a real browser engine.
    app_->account().use_web_views(std::make_shared<platform::Fake_web_view_factory>());
    show_hub();
    h_->btn_weixin_->click();
    Web_login* dialog = app_->account().web_login();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "登录");
    h_->btn_qq_->click();
    EXPECT_EQ(app_->account().web_login(), dialog);  // a visible dialog is reused
    dialog->close();
    // Once the dialog is closed, a click shows a visible dialog again.
    h_->btn_qq_->click();
    EXPECT_NE(app_->account().web_login(), nullptr);
    EXPECT_TRUE(app_->account().web_login()->isVisible());

    emit app_->account().web_login()->web_login_succ("微信用户", 0, false, "web-token");
    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->user_name_->text(), "微信用户");
    EXPECT_EQ(strip_line(), "登录成功, 用户名: 微信用户");
    ASSERT_TRUE(wait_for([&] { return app_->worker().account().user_token() == "web-token"; }));
    // The quota and the usage mark follow; this token is not one the service issued.
    EXPECT_TRUE(wait_for([&] { return h_->left_audio_quota_->text() == "暂不能获取"; }, 10000));
    // Two usage marks: the one sent at start-up, as the last test checks, and one more after this
    // login.
    EXPECT_TRUE(wait_for_route("usage_mark", 2));
}

TEST_F(Hub_login_test, the_strip_sends_its_start_up_requests_to_the_services)
{
    start();
    // The update check and the usage mark, once each, right after the worker started.
    EXPECT_TRUE(wait_for_route("update"));
    EXPECT_TRUE(wait_for_route("usage_mark"));
    // The pause gives a duplicate request time to arrive before the counts are checked.
    QTest::qWait(200);
    EXPECT_EQ(count("update"), 1u);
    EXPECT_EQ(count("usage_mark"), 1u);
}

}  // namespace
