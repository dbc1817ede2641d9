// The web login end to end in the real browser (QtWebEngine, loaded from its module when the
// dialog first opens), against the local service's stand-in authorisation and landing pages.
#include "hub_fixture.h"
#include "local_service.h"
#include "wait_for.h"
#include "gui/web/web_login.h"

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <iostream>

namespace {

const QString login_error = "登录出错, 建议尝试用手机号登录";
constexpr int page_ms = 30000;  // generous: the first page also starts the browser's processes

QString screenshot_dir()
{
    QString dir = qEnvironmentVariable("LANYIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + "/lanyin-web-login-screenshots";
    QDir().mkpath(dir);
    return dir;
}

class Web_login_browser : public Hub_test {
protected:
    // The service first: the strip sends its start-up requests to it.
    void begin(const nlohmann::json& scenario)
    {
        service_ = std::make_unique<Local_service>(scenario);
        start();
        show_hub();
    }

    QWebEngineView* view() const { return app_->account().web_login() ? app_->account().web_login()->findChild<QWebEngineView*>() : nullptr; }

    // Waits until the browser has finished loading a page of `path`.
    bool wait_for_page(QSignalSpy& loads, const QString& path)
    {
        return wait_for([&] { return !loads.isEmpty() && view()->url().path() == path; }, page_ms);
    }

    // Presses the stand-in page's button (or link) at a point of the page.
    void click_page(QPoint at)
    {
        QWidget* target = view()->focusProxy();
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    // Opens (or reuses) the dialog from the strip's WeChat button and waits for the stand-in page.
    void open_wechat_page()
    {
        h_->btn_weixin_->click();
        ASSERT_NE(view(), nullptr);
        QSignalSpy loads(view()->page(), &QWebEnginePage::loadFinished);
        ASSERT_TRUE(wait_for_page(loads, "/stand-in/weixin/connect/qrconnect")) << view()->url().toString().toStdString();
        ASSERT_TRUE(loads.last().at(0).toBool());
        // Let the page paint before it is clicked or shot.
        QTest::qWait(200);
    }

    // Follows the stand-in page's button to the landing page.
    void authorise()
    {
        QSignalSpy loads(view()->page(), &QWebEnginePage::loadFinished);
        click_page({200, 170});
        ASSERT_TRUE(wait_for([&] { return app_->is_logged_in() || (!loads.isEmpty() && view()->url().path() == "/web/login_redirect"); },
                             page_ms));
    }

    void save(QWidget* window, const QString& name)
    {
        const QPixmap shot = window->screen()->grabWindow(window->winId());
        ASSERT_FALSE(shot.isNull());
        const QString file = screenshot_dir() + "/" + name + ".png";
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        std::cout << "screenshot: " << file.toStdString() << "\n";
    }

    std::size_t count(const std::string& route) const
    {
        std::size_t n = 0;
        for (const auto& r : service_->records())
            n += r.value("route", "") == route;
        return n;
    }

    std::unique_ptr<Local_service> service_;
};

TEST_F(Web_login_browser, wechat_through_the_stand_in_page_logs_in_after_failed_attempts)
{
    begin({{"user", {{"id", "u-web"}, {"name", "微信测试用户"}, {"vip", true}}},
           {"quota", {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", 3599}}},
           // Landing replies in turn: not JSON (the route's script comes first), "failed", no
           // token, over 65,535 bytes, then a good one behind a byte-order mark.
           {"script", {{"web_landing", {{{"body", "<html><body>502 Bad Gateway</body></html>"}}}}}},
           {"web_login", {{{"set", {{"status", "failed"}}}},
                          {{"omit", {"token"}}},
                          {{"pad_bytes", 70000}},
                          {{"bom", true}, {"omit", {"name", "is_vip"}}}}}});
    open_wechat_page();
    save(app_->account().web_login(), "1_stand_in_page");

    // The landing page answers, in turn: not JSON, "failed", no token, a reply over 65,535 bytes.
    for (const char* reply : {"not JSON", "status failed", "no token", "too long"}) {
        SCOPED_TRACE(reply);
        if (std::string(reply) != "not JSON")
            open_wechat_page();  // the visible dialog is reused and sent to the platform again
        EXPECT_EQ(app_->account().web_login()->error_text(), "");
        authorise();
        ASSERT_TRUE(wait_for([&] { return app_->account().web_login()->error_text() == login_error; }, page_ms));
        EXPECT_TRUE(app_->account().web_login()->isVisible());
        EXPECT_FALSE(app_->is_logged_in());
    }
    save(app_->account().web_login(), "2_landing_error");

    // The page elsewhere that names the landing site in its query looks like a login reply, and
    // is ignored.
    open_wechat_page();
    {
        QSignalSpy loads(view()->page(), &QWebEnginePage::loadFinished);
        click_page({60, 250});
        ASSERT_TRUE(wait_for_page(loads, "/stand-in/elsewhere"));
    }
    const QUrl elsewhere = view()->url();
    EXPECT_EQ(elsewhere.host(), "127.0.0.1");
    EXPECT_TRUE(elsewhere.query(QUrl::FullyDecoded).contains(QString::fromStdString(global::redirect_uri)));
    // Reading the page ourselves: a read the dialog had asked for would have been answered first.
    QString text;
    view()->page()->toPlainText([&text](const QString& t) { text = t; });
    ASSERT_TRUE(wait_for([&] { return !text.isEmpty(); }, page_ms));
    EXPECT_TRUE(text.contains("\"token\""));
    EXPECT_FALSE(app_->is_logged_in());
    EXPECT_EQ(app_->account().web_login()->error_text(), "");
    QTest::qWait(200);
    save(app_->account().web_login(), "3_elsewhere_ignored");

    // Unknown platforms are refused in the browser's dialog as well.
    app_->account().web_login()->loadNavigate("weixin");
    EXPECT_EQ(app_->account().web_login()->error_text(), "登录出错, 未知登录平台, 建议尝试用手机号登录");

    // The landing page behind a byte-order mark, without name and is_vip: logged in.
    open_wechat_page();
    authorise();
    ASSERT_TRUE(wait_for([&] { return app_->is_logged_in(); }, page_ms));
    EXPECT_FALSE(app_->account().web_login()->isVisible());
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->user_name_->text(), "");
    EXPECT_EQ(strip_line(), "登录成功, 用户名: ");
    // The token is one the service issued: the quota arrives and the day's use is marked.
    EXPECT_TRUE(wait_for([&] { return h_->left_audio_quota_->text().contains("59"); }, 10000))
        << h_->left_audio_quota_->text().toStdString();
    EXPECT_TRUE(wait_for([&] { return count("usage_mark") >= 2; }, 10000));
    EXPECT_EQ(count("web_landing"), 5u);
    save(hub_, "4_logged_in_hub");
}

TEST_F(Web_login_browser, a_full_reply_logs_in_with_name_and_vip)
{
    begin({{"user", {{"id", "u-web"}, {"name", "微信测试用户"}, {"vip", true}}}});
    open_wechat_page();
    authorise();
    ASSERT_TRUE(wait_for([&] { return app_->is_logged_in(); }, page_ms));
    EXPECT_EQ(h_->user_name_->text(), "微信测试用户");
    EXPECT_EQ(strip_line(), "登录成功, 用户名: 微信测试用户, 为岚音vip用户.");
    EXPECT_TRUE(wait_for([&] { return count("quota") >= 1; }, 10000));
}

}  // namespace
