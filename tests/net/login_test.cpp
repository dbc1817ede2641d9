// Phone-code login against the login service: the full flow, the refusals and the checks made
// before anything is sent.
#include "net_worker.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

namespace {

// The one phone number of a valid form used throughout: eleven digits, unlike "+86123" and "12ab",
// which fail the format check before any request is made.
const char k_phone[] = "13800138000";

std::vector<nlohmann::json> records_of(const Local_service& service, const std::string& route)
{
    std::vector<nlohmann::json> out;
    for (const auto& r : service.records())
        if (r["route"] == route)
            out.push_back(r);
    return out;
}

// Requests a code and waits until the service issued it.
void request_code(Net_worker& net)
{
    net.worker.spawn_send_auth_code(k_phone, "86");
    // An ASSERT here ends only this helper, not the calling test. The code id turns non-empty once
    // the send_sms_code reply has been accepted.
    ASSERT_TRUE(wait_for([&] { return !net.worker.account().code_id().empty(); }, 10000));
}

TEST(Phone_login, code_wrong_code_right_code_then_quota_token_and_mark)
{
    // The scenario shapes the default replies. The user id u-42 ends up in the issued token, and
    // 3599 remaining seconds become "59分钟" because 3599 / 60 rounds down to 59.
    Net_worker net(nlohmann::json{
        {"user", {{"id", "u-42"}, {"name", "岚音测试"}, {"vip", true}}},
        {"quota", {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", 3599}}},
    });

    request_code(net);
    const auto sms = records_of(net.service, "send_sms_code");
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0]["credential"], "ok") << "Vostel-Token must be the configured service token";
    EXPECT_EQ(sms[0]["body"],
              nlohmann::json({{"phone_num", k_phone}, {"area_code", "86"}, {"client_type", "desktop-subtitle"}}));
    EXPECT_EQ(sms[0]["headers"]["connection"], "close");

    // 654321 is not the code the service accepts; 123456 is, as every successful login in these
    // tests uses it.
    net.worker.spawn_login_with_auth_code(k_phone, "654321");
    ASSERT_TRUE(wait_for([&] { return net.seen.login_errors.size() == 1; }, 10000));
    EXPECT_EQ(net.seen.login_errors.front(), "验证码有误或已过期");
    EXPECT_EQ(net.worker.account().user_token(), "");

    net.worker.spawn_login_with_auth_code(k_phone, "123456");
    ASSERT_TRUE(wait_for([&] { return net.seen.logins.size() == 1; }, 10000));
    EXPECT_EQ(net.seen.logins[0].user_name, "岚音测试");
    EXPECT_EQ(net.seen.logins[0].left_money, 0.0f);
    EXPECT_TRUE(net.seen.logins[0].vip);
    EXPECT_EQ(token_user_id(net.worker.account().user_token()), "u-42");

    ASSERT_TRUE(wait_for([&] { return net.seen.quota_msgs.size() == 1; }, 10000));
    EXPECT_EQ(net.seen.quota_msgs.front(), "59分钟");
    // There are six records in all: the code request, both logins, then the quota, access-token
    // and usage-mark requests.
    ASSERT_TRUE(net.service.wait_for_records(6));
    // The account lives on the worker thread, so the flag is read there through on_worker and
    // polled until the access token has arrived.
    ASSERT_TRUE(wait_for([&] { return net.on_worker([&] { return net.worker.account().access_token_valid(); }); }));

    const auto logins = records_of(net.service, "login");
    ASSERT_EQ(logins.size(), 2u);
    // cid-1 is the code id the service gave for the single code request. Index 0 is the refused
    // attempt and index 1 the accepted one.
    EXPECT_EQ(logins[1]["body"]["codeId"], "cid-1");
    EXPECT_EQ(logins[1]["body"]["token"], "") << "the login sends the just-cleared user token";
    EXPECT_EQ(logins[1]["body"]["app_name"], "zer_azo");

    // After the login: the quota, the access token and the usage mark, in that order.
    auto records = net.service.records();
    ASSERT_EQ(records.size(), 6u);
    // The three follow-up requests can be recorded in any order, while connection numbers follow
    // the order they were opened. Sorting records 3 to 5 by connection restores that order before
    // it is checked.
    std::sort(records.begin() + 3, records.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["connection"] < b["connection"]; });
    EXPECT_EQ(records[3]["route"], "quota");
    EXPECT_EQ(records[4]["route"], "access_token");
    EXPECT_EQ(records[5]["route"], "usage_mark");
    EXPECT_EQ(records[5]["headers"]["user-id"], "u-42");
    EXPECT_EQ(records[3]["credential"], "ok") << "the quota request carries the user token";
}

TEST(Phone_login, service_refusals_and_malformed_replies)
{
    struct Case {
        const char* route;
        nlohmann::json step;
        const char* text;
    };
    // Each case replaces one reply: "reply" is sent as JSON and "body" as raw text. A fail without
    // an rc, an unparsable body or an undecodable token gives the parse-error text. An rc of -902
    // gives the wrong-or-expired text, and any other int rc or an empty token gives the generic
    // failure.
    const Case cases[] = {
        {"send_sms_code", {{"reply", {{"status", "fail"}}}}, "验证码发送失败，请重试"},
        {"send_sms_code", {{"body", "{\"status\": \"ok\""}}, "json解析错误"},
        {"send_sms_code", {{"reply", {{"status", "ok"}}}}, "json解析错误"},
        {"login", {{"reply", {{"status", "fail"}, {"rc", -902}}}}, "验证码有误或已过期"},
        {"login", {{"reply", {{"status", "fail"}, {"rc", 1}}}}, "登录失败，请重试"},
        {"login", {{"reply", {{"status", "ok"}, {"user", {{"name", "x"}, {"token", ""}}}}}}, "登录失败，请重试"},
        {"login", {{"reply", {{"status", "ok"}, {"user", {{"name", "x"}, {"token", "abc"}}}}}}, "json解析错误"},
        {"login", {{"reply", {{"status", "fail"}}}}, "json解析错误"},
        // A refusal code that is not an integer an int holds counts as a missing one.
        {"login", {{"body", R"({"status":"fail","rc":1e300})"}}, "json解析错误"},
        {"login", {{"body", R"({"status":"fail","rc":1e10})"}}, "json解析错误"},
        {"login", {{"body", R"({"status":"fail","rc":-90200000000})"}}, "json解析错误"},
        {"login", {{"body", R"({"status":"fail","rc":"-902"})"}}, "json解析错误"},
        {"login", {{"body", R"({"status":"fail","rc":-902.0})"}}, "json解析错误"},
        {"login", {{"body", "<html>502</html>"}}, "json解析错误"},
    };
    for (const Case& c : cases) {
        // A fresh service and worker for each case, so the scripted reply is used once and earlier
        // cases leave no state behind.
        Net_worker net(nlohmann::json{{"script", {{c.route, {c.step}}}}});
        const bool on_login = std::string(c.route) == "login";
        if (on_login) {
            // Login cases first fetch a code from the unscripted route, because a login without a
            // code id is refused before sending.
            request_code(net);
            net.worker.spawn_login_with_auth_code(k_phone, "123456");
        } else {
            net.worker.spawn_send_auth_code(k_phone, "86");
        }
        QStringList& errors = on_login ? net.seen.login_errors : net.seen.send_code_errors;
        ASSERT_TRUE(wait_for([&] { return errors.size() == 1; }, 10000)) << c.step.dump();
        EXPECT_EQ(errors.front(), c.text) << c.step.dump();
        EXPECT_TRUE(net.seen.logins.empty()) << c.step.dump();
        EXPECT_EQ(net.worker.account().user_token(), "") << "a refused login leaves nobody logged in";
    }
}

TEST(Phone_login, a_reply_without_a_name_logs_in_with_an_empty_name)
{
    // The accepted reply carries only a token for u-9, with no name and no vip field; the missing
    // vip reads as false.
    Net_worker net(nlohmann::json{{"script", {{"login", {{{"reply", {{"status", "ok"}, {"user", {{"token", make_user_token({{"user_id", "u-9"}})}}}}}}}}}}});
    request_code(net);
    net.worker.spawn_login_with_auth_code(k_phone, "123456");
    ASSERT_TRUE(wait_for([&] { return net.seen.logins.size() == 1; }, 10000));
    EXPECT_EQ(net.seen.logins[0].user_name, "");
    EXPECT_FALSE(net.seen.logins[0].vip);
}

TEST(Phone_login, checks_made_before_anything_is_sent)
{
    // No scenario is given; every call below is refused before a connection is made.
    Net_worker net;
    net.worker.spawn_send_auth_code("+86123", "86");
    net.worker.spawn_send_auth_code(k_phone, "");
    net.worker.spawn_login_with_auth_code("12ab", "123456");
    net.worker.spawn_login_with_auth_code(k_phone, "");
    // The number and code are valid, but no code was requested on this worker yet.
    net.worker.spawn_login_with_auth_code(k_phone, "123456");
    ASSERT_TRUE(wait_for([&] { return net.seen.send_code_errors.size() == 2 && net.seen.login_errors.size() == 3; }));
    EXPECT_EQ(net.seen.send_code_errors, QStringList({"手机号码格式有误", "没有电话区号"}));
    EXPECT_EQ(net.seen.login_errors, QStringList({"手机号码格式有误", "请输入验证码", "请先获取验证码"}));
    EXPECT_TRUE(net.service.records().empty());
}

TEST(Phone_login, network_failures_name_the_cause)
{
    // An untrusted certificate: the TLS library's message, without the network prefix.
    {
        // The false flag gives the service a certificate the client does not accept, so the
        // handshake fails inside TLS.
        Net_worker net(Local_service::Options{{}, false, {}});
        net.worker.spawn_send_auth_code(k_phone, "86");
        ASSERT_TRUE(wait_for([&] { return net.seen.send_code_errors.size() == 1; }, 10000));
        EXPECT_TRUE(net.seen.send_code_errors.front().contains("certificate verify failed"))
            << net.seen.send_code_errors.front().toStdString();
        EXPECT_FALSE(net.seen.send_code_errors.front().startsWith("网络连接错误"));
    }
    // Nobody listening: a system error, shown with the network prefix.
    {
        boost::asio::io_context ioc;
        // Binding port 0 lets the system pick a free port. Closing the acceptor leaves that port
        // with no listener, so the connect is refused.
        boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
        // This is set before the worker is built, since the account takes the login endpoint at
        // construction; no Local_service is made here.
        g_conf_login_host = "127.0.0.1";
        g_conf_login_port = std::to_string(probe.local_endpoint().port());
        probe.close();
        Audio_worker_thr worker(std::make_shared<platform::Fake_audio_system>());
        Worker_signals seen(worker);
        worker.start();
        worker.spawn_send_auth_code(k_phone, "86");
        const bool reported = wait_for([&] { return seen.send_code_errors.size() == 1; }, 10000);
        // Restored before the ASSERT so a failure does not leave the closed port configured for
        // later tests.
        global::reset_global_conf();
        ASSERT_TRUE(reported);
        EXPECT_EQ(seen.send_code_errors.front(), "网络连接错误, Connection refused");
    }
}

}  // namespace
