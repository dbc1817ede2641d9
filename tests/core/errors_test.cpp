/*
 * Checks the messages of the program's two error categories, how the login and detail texts treat
 * system errors differently from the program's own, and that fail() logs the failed step together
 * with the error's message.
 */
#include "core/errors/error_text.h"
#include "core/errors/fail.h"
#include "core/errors/http_client_err.h"
#include "core/errors/subtitle_app_err.h"
#include "log_capture.h"

#include <boost/asio/error.hpp>
#include <gtest/gtest.h>

namespace {

TEST(Errors, application_messages)
{
    // Codes 0, 11 and -1 all give the same unknown-error text, so only 1 through 10 have messages
    // of their own.
    const std::pair<int, const char*> cases[] = {
        {0, "未知字幕应用错误"},          {1, "json解析错误"},
        {2, "验证码发送失败，请重试"},    {3, "手机号码格式有误"},
        {4, "请输入验证码"},              {5, "请先获取验证码"},
        {6, "验证码有误或已过期"},        {7, "登录失败，请重试"},
        {8, "请求超时, 请检查你的网络"},  {9, "服务器关闭了连接, 原因未知"},
        {10, "没有电话区号"},             {11, "未知字幕应用错误"},
        {-1, "未知字幕应用错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_app_error(c.first).message(), c.second) << c.first;
    EXPECT_STREQ(subtitle_app_err.name(), "subtitle_app_err");
}

TEST(Errors, http_client_messages)
{
    EXPECT_EQ(make_http_client_error(1).message(), "json解析错误");
    EXPECT_EQ(make_http_client_error(2).message(), "请求超时, 请检查你的网络");
    EXPECT_EQ(make_http_client_error(3).message(), "未知http_client错误");
    EXPECT_STREQ(http_client_err.name(), "http_client_err");
    // The same number in different categories compares unequal, because a Boost error code
    // compares its category as well as its value.
    EXPECT_NE(make_http_client_error(2), make_app_error(2));
    // Value 0 converts to false in any category, since a Boost error code is true only for a
    // non-zero value.
    EXPECT_FALSE(boost::system::error_code(0, http_client_err));
}

TEST(Errors, login_texts_tell_system_errors_from_the_program_s_own)
{
    const boost::system::error_code refused = boost::asio::error::connection_refused;
    // A system error gets a network prefix in front of its own message, while a program error is
    // shown unchanged; error_detail drops that prefix.
    EXPECT_EQ(login_error_text(refused), "网络连接错误, " + refused.message());
    EXPECT_EQ(login_error_text(make_app_error(6)), "验证码有误或已过期");
    EXPECT_EQ(error_detail(refused), refused.message());
    EXPECT_EQ(error_detail(make_app_error(8)), "请求超时, 请检查你的网络");
}

TEST(Errors, fail_logs_step_and_message)
{
    auto& log = Log_capture::install();
    // Emptying the capture first keeps lines logged by earlier tests out of the count.
    log.take();
    fail(make_app_error(8), "resolve");
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "resolve: 请求超时, 请检查你的网络");
}

}  // namespace
