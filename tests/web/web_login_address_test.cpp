// Where a web login starts and which addresses count as its landing page.
#include "core/config/global_conf.h"
#include "core/web/web_login_address.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class Web_login_address : public ::testing::Test {
protected:
    // The configuration is reset both before and after, so the landing address and templates one
    // test sets never reach another.
    Web_login_address() { global::reset_global_conf(); }
    ~Web_login_address() override { global::reset_global_conf(); }
};

TEST_F(Web_login_address, the_default_landing_page_is_https)
{
    // Checks the value that reset_global_conf leaves.
    EXPECT_EQ(QUrl(QString::fromStdString(global::redirect_uri)).scheme(), "https");
}

TEST_F(Web_login_address, each_platform_gets_its_template_with_the_encoded_redirect)
{
    global::redirect_uri = "https://land.example/web/login_redirect";
    // Each template names the redirect with #{redirect_uri}. Everything else, including the
    // fragment, must come back unchanged.
    global::weixin_login_api_template = "https://wx.example/qr?appid=a&redirect_uri=#{redirect_uri}&state=S#wechat_redirect";
    global::weibo_login_api_template = "https://wb.example/auth?redirect_uri=#{redirect_uri}";
    // The placeholder appears twice here, and both are replaced.
    global::qq_login_api_template = "https://qq.example/auth?r=#{redirect_uri}&again=#{redirect_uri}";

    // Each expected URL is the landing address with "?plf=<platform>&req_type=text" appended, then
    // fully percent-encoded: ':' becomes %3A, '/' %2F, '?' %3F, '=' %3D and '&' %26.
    struct Case {
        const char* platform;
        std::string url;
    } const cases[] = {
        {"wexin", "https://wx.example/qr?appid=a&redirect_uri="
                  "https%3A%2F%2Fland.example%2Fweb%2Flogin_redirect%3Fplf%3Dwexin%26req_type%3Dtext"
                  "&state=S#wechat_redirect"},
        {"weibo", "https://wb.example/auth?redirect_uri="
                  "https%3A%2F%2Fland.example%2Fweb%2Flogin_redirect%3Fplf%3Dweibo%26req_type%3Dtext"},
        {"qq", "https://qq.example/auth?r=https%3A%2F%2Fland.example%2Fweb%2Flogin_redirect%3Fplf%3Dqq%26req_type%3Dtext"
               "&again=https%3A%2F%2Fland.example%2Fweb%2Flogin_redirect%3Fplf%3Dqq%26req_type%3Dtext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        const auto url = web_login_url(c.platform);
        ASSERT_TRUE(url);
        EXPECT_EQ(*url, c.url);
    }
    // The redirect decodes back to the landing page with the platform in its query.
    const QUrl wx = QUrl::fromEncoded(QByteArray::fromStdString(*web_login_url("wexin")));
    // Fully decoding the query item undoes that encoding.
    EXPECT_EQ(QUrlQuery(wx).queryItemValue("redirect_uri", QUrl::FullyDecoded),
              "https://land.example/web/login_redirect?plf=wexin&req_type=text");
    EXPECT_EQ(wx.fragment(), "wechat_redirect");
}

TEST_F(Web_login_address, unknown_platforms_have_no_address)
{
    // Keys are matched exactly, with case and spaces counted, so "WEXIN", "qq " and the empty
    // string get no address, and neither does "weixin", which differs from the accepted "wexin".
    for (const char* platform : {"", "weixin", "WEXIN", "QQ", "wechat", "qq "})
        EXPECT_FALSE(web_login_url(platform)) << platform;
}

TEST_F(Web_login_address, landing_page_is_told_by_scheme_host_and_port)
{
    global::redirect_uri = "https://www.lanyin.example/web/login_redirect";
    struct Case {
        const char* address;
        bool landing;
    } const cases[] = {
        {"https://www.lanyin.example/web/login_redirect?plf=wexin&req_type=text&code=1", true},
        {"https://WWW.Lanyin.Example/web/login_redirect?code=1", true},
        {"HTTPS://www.lanyin.example:443/other/page", true},
        {"https://www.lanyin.example", true},
        {"http://www.lanyin.example/web/login_redirect?code=1", false},
        {"https://www.lanyin.example:8443/web/login_redirect", false},
        {"https://open.weixin.qq.com/connect/qrconnect?redirect_uri=https://www.lanyin.example/web/login_redirect", false},
        {"https://evil.example/?next=www.lanyin.example/", false},
        {"https://evil.example/www.lanyin.example/web/login_redirect", false},
        {"https://www.lanyin.example.evil.example/web/login_redirect", false},
        {"https://www.lanyin.example@evil.example/web/login_redirect", false},
        {"https://evil.example#www.lanyin.example/", false},
        {"https://lanyin.example/web/login_redirect", false},
        {"about:blank", false},
        {"", false},
    };
    // Only scheme, host and port are compared. The path does not matter, host and scheme case is
    // ignored, and an explicit 443 equals https's default. Other schemes, ports or hosts fail,
    // including user-info, suffix tricks, and the landing host appearing only in a path, query or
    // fragment.
    for (const Case& c : cases)
        EXPECT_EQ(is_landing_page(QUrl(c.address)), c.landing) << c.address;
}

TEST_F(Web_login_address, a_configured_landing_page_with_a_port)
{
    global::redirect_uri = "https://localhost:38555/web/login_redirect";
    EXPECT_TRUE(is_landing_page(QUrl("https://localhost:38555/web/login_redirect?code=1")));
    EXPECT_FALSE(is_landing_page(QUrl("https://localhost/web/login_redirect?code=1")));
    EXPECT_FALSE(is_landing_page(QUrl("https://127.0.0.1:38555/web/login_redirect?code=1")));

    // A landing address that does not parse matches nothing.
    global::redirect_uri = "not an address";
    EXPECT_FALSE(is_landing_page(QUrl("https://localhost:38555/web/login_redirect")));
    global::redirect_uri = "";
    // An empty landing address does not match an empty URL either.
    EXPECT_FALSE(is_landing_page(QUrl("")));
}

}  // namespace
