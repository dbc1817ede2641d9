// The web login dialog over a scripted browser: which pages it reads, what it does with their
// text, and how the strip opens it and logs the user in.
#include "core/errors/subtitle_app_err.h"
#include "hub_fixture.h"
#include "local_service.h"
#include "log_capture.h"
#include "platform/fake/web_view_fake.h"
#include "wait_for.h"
#include "core/web/web_login_address.h"
#include "gui/web/web_login.h"

#include <QSignalSpy>

namespace {

const QString login_error = "登录出错, 建议尝试用手机号登录";
const std::string landing = "https://www.lanyin.example/web/login_redirect";
const QString landing_page = QString::fromStdString(landing) + "?plf=wexin&req_type=text&code=c1";
const QString token = "eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoidS0xIn0.c2lnbmF0dXJl";
const QString good_reply = R"({"status":"ok","token":")" + token + R"(","name":"微信用户","is_vip":true})";

class Web_login_dialog : public Hub_test {
protected:
    Web_login_dialog()
    {
        global::redirect_uri = landing;
        Log_capture::install().take();
    }

    void open_from_strip()
    {
        start();
        app_->account().use_web_views(views_);
        show_hub();
        h_->btn_weixin_->click();
        ASSERT_NE(app_->account().web_login(), nullptr);
        ASSERT_NE(views_->last, nullptr);
    }

    Web_login* dialog() const { return app_->account().web_login(); }
    platform::Fake_web_view& view() const { return *views_->last; }

    // The browser arrives at `address` showing `text`, and answers whatever the dialog reads.
    void arrive(const QString& address, const QString& text)
    {
        view().finish_navigation(QUrl(address), text);
        view().answer_reads();
    }

    bool logged_lines_mention_token()
    {
        for (const std::string& line : Log_capture::install().take())
            if (line.find(token.left(20).toStdString()) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<platform::Fake_web_view_factory> views_ = std::make_shared<platform::Fake_web_view_factory>();
};

TEST_F(Web_login_dialog, buttons_navigate_one_visible_dialog_and_a_closed_one_is_replaced)
{
    open_from_strip();
    Web_login* first = dialog();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "登录");
    EXPECT_EQ(first->size(), QSize(800, 800));
    ASSERT_EQ(view().navigations.size(), 1u);
    EXPECT_EQ(view().navigations[0], QUrl::fromEncoded(QByteArray::fromStdString(*web_login_url("wexin"))));

    h_->btn_qq_->click();
    EXPECT_EQ(dialog(), first);
    EXPECT_EQ(views_->created, 1);
    ASSERT_EQ(view().navigations.size(), 2u);
    EXPECT_EQ(view().navigations[1], QUrl::fromEncoded(QByteArray::fromStdString(*web_login_url("qq"))));

    first->close();
    h_->btn_qq_->click();
    EXPECT_EQ(views_->created, 2);
    EXPECT_TRUE(dialog()->isVisible());
    ASSERT_EQ(view().navigations.size(), 1u);
    EXPECT_TRUE(view().navigations[0].toString().startsWith("https://graph.qq.com/"));
}

TEST_F(Web_login_dialog, the_landing_page_logs_the_user_in_and_closes_the_dialog)
{
    Local_service service;
    global::redirect_uri = landing;
    open_from_strip();
    QSignalSpy succ(dialog(), &Web_login::web_login_succ);

    // The platform's own pages are not read.
    arrive("https://open.weixin.qq.com/connect/qrconnect?appid=wx", "请使用微信扫描二维码登录");
    EXPECT_EQ(view().reads_requested, 0);
    EXPECT_EQ(succ.count(), 0);

    // Reported twice before the text arrives: still one login.
    view().finish_navigation(QUrl(landing_page), good_reply);
    view().repeat_navigation_complete();
    EXPECT_EQ(view().answer_reads(), 2);
    EXPECT_EQ(view().reads_requested, 2);
    ASSERT_EQ(succ.count(), 1);
    EXPECT_EQ(succ[0][0].toString(), "微信用户");
    EXPECT_EQ(succ[0][1].toFloat(), 0.0f);
    EXPECT_EQ(succ[0][2].toBool(), true);
    EXPECT_EQ(succ[0][3].toString(), token);
    EXPECT_FALSE(dialog()->isVisible());

    EXPECT_TRUE(app_->is_logged_in());
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->user_name_->text(), "微信用户");
    EXPECT_EQ(strip_line(), "登录成功, 用户名: 微信用户, 为岚音vip用户.");
    EXPECT_TRUE(wait_for([&] { return app_->worker().account().user_token() == token.toStdString(); }));
    // Quota and usage mark follow the login (the start-up mark came first).
    auto count = [&](const std::string& route) {
        int n = 0;
        for (const auto& r : service.records())
            n += r.value("route", "") == route;
        return n;
    };
    EXPECT_TRUE(wait_for([&] { return count("quota") >= 1 && count("usage_mark") >= 2; }, 10000));
    EXPECT_FALSE(logged_lines_mention_token());
}

// The dialog alone: no strip, no worker, so the log holds only what the dialog writes.
class Web_login_alone : public ::testing::Test {
protected:
    Web_login_alone()
    {
        global::redirect_uri = landing;
        Log_capture::install().take();
    }
    ~Web_login_alone() override { global::reset_global_conf(); }

    void open()
    {
        dialog_ = std::make_unique<Web_login>(nullptr, views_);
        dialog_->show();
        dialog_->loadNavigate("wexin");
    }
    Web_login* dialog() const { return dialog_.get(); }
    platform::Fake_web_view& view() const { return *views_->last; }
    void arrive(const QString& address, const QString& text)
    {
        view().finish_navigation(QUrl(address), text);
        view().answer_reads();
    }

    std::shared_ptr<platform::Fake_web_view_factory> views_ = std::make_shared<platform::Fake_web_view_factory>();
    std::unique_ptr<Web_login> dialog_;
};

TEST_F(Web_login_alone, replies_that_do_not_log_in_keep_the_dialog_open_with_the_error)
{
    const std::string app_error = make_app_error(app_errc::json_parse).message();
    struct Case {
        const char* what;
        QString text;
        std::string log;  // the start of the one logged line
    } const cases[] = {
        {"status failed", R"({"status":"failed","token":")" + token + "\"}", "status field in json is failed"},
        {"not JSON", "<html>502 Bad Gateway</html>", app_error + ", [json.exception.parse_error"},
        {"no token", R"({"status":"ok","name":"n"})", app_error + ", "},
        {"token not a string", R"({"token":1})", app_error + ", "},
        // Longer than 65,535 bytes: cut there, inside the padding, so no longer JSON.
        {"very long", R"({"token":")" + token + R"(","padding":")" + QString(70000, ' ') + "\"}",
         app_error + ", [json.exception.parse_error"},
    };
    open();
    QSignalSpy succ(dialog(), &Web_login::web_login_succ);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log_capture::install().take();
        arrive(landing_page, c.text);
        EXPECT_EQ(dialog()->error_text(), login_error);
        EXPECT_TRUE(dialog()->isVisible());
        EXPECT_EQ(succ.count(), 0);
        const auto lines = Log_capture::install().take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.log, 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].find(token.left(20).toStdString()), std::string::npos) << lines[0];

        // The next attempt starts with a clean label.
        dialog()->loadNavigate("wexin");
        EXPECT_EQ(dialog()->error_text(), "");
    }
    // A landing page behind a byte-order mark, after all that, logs in.
    arrive(landing_page, QChar(0xFEFF) + QString(R"({"token":"t-bom"})"));
    EXPECT_EQ(succ.count(), 1);
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(Web_login_alone, pages_elsewhere_are_never_read_whatever_their_address_contains)
{
    open();
    QSignalSpy succ(dialog(), &Web_login::web_login_succ);
    for (const char* address : {
             "https://evil.example/?next=https://www.lanyin.example/web/login_redirect",
             "https://evil.example/www.lanyin.example/web/login_redirect",
             "https://www.lanyin.example.evil.example/web/login_redirect?code=1",
             "https://www.lanyin.example@evil.example/web/login_redirect",
             "http://www.lanyin.example/web/login_redirect?code=1",
             "https://www.lanyin.example:8443/web/login_redirect?code=1",
         }) {
        SCOPED_TRACE(address);
        arrive(address, good_reply);
        EXPECT_EQ(view().reads_requested, 0);
    }
    EXPECT_EQ(succ.count(), 0);
    EXPECT_EQ(dialog()->error_text(), "");
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(Web_login_alone, text_read_after_the_browser_moved_on_is_dropped)
{
    open();
    QSignalSpy succ(dialog(), &Web_login::web_login_succ);
    view().finish_navigation(QUrl(landing_page), good_reply);
    EXPECT_EQ(view().reads_requested, 1);
    // Before the text comes back the browser is already elsewhere.
    view().finish_navigation(QUrl("https://evil.example/"), good_reply);
    EXPECT_EQ(view().answer_reads(), 0);
    EXPECT_EQ(succ.count(), 0);
}

TEST_F(Web_login_alone, an_unknown_platform_is_refused_without_navigating)
{
    open();
    for (const char* platform : {"weixin", "QQ", ""}) {
        Log_capture::install().take();
        dialog()->loadNavigate(platform);
        EXPECT_EQ(dialog()->error_text(), "登录出错, 未知登录平台, 建议尝试用手机号登录");
        EXPECT_EQ(Log_capture::install().take(), std::vector<std::string>{"unknown login platform"});
    }
    EXPECT_EQ(view().navigations.size(), 1u);  // only the first, "wexin"
    dialog()->loadNavigate("weibo");
    EXPECT_EQ(dialog()->error_text(), "");
    ASSERT_EQ(view().navigations.size(), 2u);
    EXPECT_TRUE(view().navigations[1].toString().startsWith("https://api.weibo.com/oauth2/authorize?"));
}

TEST_F(Web_login_alone, without_a_browser_the_dialog_says_so)
{
    views_->fail_with = "lanyin_webengine.so: not found";
    open();
    EXPECT_EQ(dialog()->browser(), nullptr);
    EXPECT_EQ(dialog()->error_text(), login_error);
    const auto lines = Log_capture::install().take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("lanyin_webengine.so: not found"), std::string::npos);
}

TEST_F(Web_login_alone, certificates_are_trusted_only_through_the_program_roots)
{
    open();
    EXPECT_FALSE(view().trusts({}, "localhost"));
    EXPECT_FALSE(view().trusts({"not a certificate"}, "localhost"));
}

}  // namespace
