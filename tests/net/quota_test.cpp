// The quota query over plain HTTP and the texts it leads to.
#include "net_worker.h"

#include <gtest/gtest.h>

namespace {

TEST(Quota, replies_and_their_texts)
{
    // Each case is one scripted quota reply and the text it should produce.
    struct Case {
        nlohmann::json step;
        const char* text;
    };
    // Minutes are the monthly and extra seconds added, divided by 60 and rounded down: 3599 gives
    // 59, 60 gives 1, and 1800 + 1830.5 = 3630.5 gives 60. A time given as a string, or no
    // permission, gives 0 minutes. A missing or non-zero rc, a non-boolean permission, an rc that
    // is a string or not an integer an int holds, a non-JSON body or a dropped connection give the
    // unavailable text.
    const Case cases[] = {
        {{{"reply", {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", 3599}}}}, "59分钟"},
        {{{"reply", {{"rc", 0}, {"has_permission", true}, {"audio_addition_remain_time", 60}}}}, "1分钟"},
        {{{"reply",
           {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", 1800}, {"audio_addition_remain_time", 1830.5}}}},
         "60分钟"},
        {{{"reply", {{"rc", 0}, {"has_permission", true}, {"audio_monthly_remain_time", "3600"}}}}, "0分钟"},
        {{{"reply", {{"rc", 0}, {"has_permission", false}, {"audio_monthly_remain_time", 3600}}}}, "0分钟"},
        {{{"reply", {{"has_permission", true}, {"audio_monthly_remain_time", 3600}}}}, "暂不能获取"},
        {{{"reply", {{"rc", 1}, {"has_permission", true}, {"audio_monthly_remain_time", 3600}}}}, "暂不能获取"},
        {{{"reply", {{"rc", 0}, {"has_permission", 1}}}}, "暂不能获取"},
        {{{"body", R"({"rc":"0","has_permission":true,"audio_monthly_remain_time":3600})"}}, "暂不能获取"},
        {{{"body", R"({"rc":1e300,"has_permission":true,"audio_monthly_remain_time":3600})"}}, "暂不能获取"},
        {{{"body", R"({"rc":4294967296,"has_permission":true,"audio_monthly_remain_time":3600})"}}, "暂不能获取"},
        {{{"body", R"({"rc":1e-300,"has_permission":true,"audio_monthly_remain_time":3600})"}}, "暂不能获取"},
        {{{"body", "rc=0"}}, "暂不能获取"},
        {{{"delivery", "close"}}, "暂不能获取"},
    };
    nlohmann::json steps = nlohmann::json::array();
    for (const Case& c : cases)
        steps.push_back(c.step);
    // All replies are scripted on the one route and served in turn, one per fetch.
    Net_worker net(nlohmann::json{{"script", {{"quota", steps}}}});
    // A decodable user token is needed; otherwise the fetch sends nothing.
    net.worker.account().set_user_token(make_user_token({{"user_id", "u-5"}}));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        net.worker.spawn_fetch_quota();
        // Waiting for each text before the next fetch keeps fetch i paired with reply i. The cast
        // is needed because QStringList sizes are int.
        ASSERT_TRUE(wait_for([&] { return net.seen.quota_msgs.size() == static_cast<int>(i + 1); }, 10000)) << cases[i].step.dump();
        EXPECT_EQ(net.seen.quota_msgs.back(), cases[i].text) << cases[i].step.dump();
    }
}

TEST(Quota, the_request_names_the_user_and_goes_to_the_plain_listener)
{
    Net_worker net;
    net.worker.account().set_user_token(make_user_token({{"user_id", "u-6"}}));
    net.worker.spawn_fetch_quota();
    ASSERT_TRUE(wait_for([&] { return net.seen.quota_msgs.size() == 1; }, 10000));
    // The default quota reply gives 60 minutes.
    EXPECT_EQ(net.seen.quota_msgs.front(), "60分钟");

    const auto records = net.service.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["listener"], "plain");
    EXPECT_EQ(records[0]["credential"], "ok") << "the token header is the user token";
    const nlohmann::json& body = records[0]["body"];
    EXPECT_EQ(body["user_id"], "u-6");
    EXPECT_EQ(body["app_name"], "zer_azo");
    EXPECT_EQ(body["rc"], 0);
    EXPECT_TRUE(body["timestamp"].is_number_unsigned());
    for (const char* empty : {"req_lang", "src_lang", "dst_lang"})
        EXPECT_EQ(body[empty], "") << empty;
    for (const char* zero : {"seconds", "src_chars", "dst_chars"})
        EXPECT_EQ(body[zero], 0) << zero;
}

TEST(Quota, without_a_decodable_login_nothing_is_asked)
{
    Net_worker net;
    for (const char* token : {"", "garbage"}) {
        // Neither the empty token nor one that does not decode lets a request out, yet each fetch
        // still reports the unavailable text.
        net.worker.account().set_user_token(token);
        const int before = net.seen.quota_msgs.size();
        net.worker.spawn_fetch_quota();
        ASSERT_TRUE(wait_for([&] { return net.seen.quota_msgs.size() == before + 1; }, 10000));
    }
    EXPECT_EQ(net.seen.quota_msgs, QStringList({"暂不能获取", "暂不能获取"}));
    EXPECT_TRUE(net.service.records().empty());
}

}  // namespace
