// The update check and the daily-active-user mark.
#include "log_capture.h"
#include "net_worker.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

// Each case consumes one scripted step in order. In plain string order, "1.10.00" and "1.2" both
// sort after "1.02.01", because their third characters '1' and '2' are compared with '0'. Replies
// missing installer_url or required, a numeric version, truncated JSON and a closed connection are
// never announced.
TEST(Update_check, newer_versions_are_announced_by_plain_string_order)
{
    struct Case {
        nlohmann::json step;
        bool announced;
    };
    auto description = [](const char* version) {
        return nlohmann::json{{"version", version}, {"installer_url", "https://dl.example/岚音.exe"}, {"required", true}};
    };
    const Case cases[] = {
        {{{"reply", description("1.10.00")}}, true},
        {{{"reply", description("1.2")}}, true},
        {{{"reply", description("1.02.01")}}, false},
        {{{"reply", description("1.02.00")}}, false},
        {{{"reply", description("1.10.00")}, {"delivery", "chunked"}}, true},
        {{{"reply", {{"version", "1.10.00"}, {"required", false}}}}, false},
        {{{"reply", {{"version", "1.10.00"}, {"installer_url", "https://dl.example/x.exe"}}}}, false},
        {{{"reply", {{"version", 2}}}}, false},
        {{{"body", "{\"version\":"}}, false},
        {{{"delivery", "close"}}, false},
    };
    nlohmann::json steps = nlohmann::json::array();
    for (const Case& c : cases)
        steps.push_back(c.step);
    // All the steps go into a single script on the "update" route, so the cases must run in this
    // order against one worker.
    Net_worker net(nlohmann::json{{"script", {{"update", steps}}}});

    for (const Case& c : cases) {
        const std::size_t before = net.seen.updates.size();
        // Each call makes exactly one request and announces at most once.
        ASSERT_TRUE(net.run_coroutine([&](boost::asio::yield_context yield) { net.housekeeping.check_update_info(yield); }));
        EXPECT_EQ(net.seen.updates.size(), before + (c.announced ? 1 : 0)) << c.step.dump();
    }
    // Three announcements: the first 1.10.00, then 1.2, then the chunked 1.10.00.
    ASSERT_EQ(net.seen.updates.size(), 3u);
    EXPECT_EQ(net.seen.updates[0].version, "1.10.00");
    EXPECT_EQ(net.seen.updates[0].installer_url, "https://dl.example/岚音.exe");
    EXPECT_TRUE(net.seen.updates[0].required);
    EXPECT_EQ(net.seen.updates[1].version, "1.2");

    const auto records = net.service.records();
    // Every check is recorded, including those whose reply was refused.
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_EQ(records[0]["method"], "GET");
    EXPECT_EQ(records[0]["headers"]["content-type"], "application/json");
}

TEST(Update_check, spawned_from_the_gui_thread)
{
    // An "update" key outside "script" sets the reply every update request gets.
    Net_worker net(nlohmann::json{{"update", {{"version", "1.10.00"}, {"installer_url", "u"}, {"required", false}}}});
    net.worker.spawn_check_update_info();
    ASSERT_TRUE(wait_for([&] { return net.seen.updates.size() == 1; }, 10000));
    EXPECT_FALSE(net.seen.updates[0].required);
}

// The user-id header is empty when the stored token is missing, unreadable or has no user_id, yet
// the mark is sent anyway.
TEST(Usage_mark, names_the_user_when_the_stored_token_allows)
{
    struct Case {
        std::string token;
        const char* user_id;
    };
    const Case cases[] = {
        {make_user_token({{"user_id", "u-77"}}), "u-77"},
        {"", ""},
        {"corrupted\xff settings", ""},
        {make_user_token({{"name", "no id"}}), ""},
    };
    Net_worker net;
    for (const Case& c : cases) {
        net.worker.account().set_user_token(c.token);
        // One worker for every case, so record i belongs to case i.
        ASSERT_TRUE(net.run_coroutine([&](boost::asio::yield_context yield) { net.housekeeping.mark_dau(yield); }));
    }
    const auto records = net.service.records();
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const nlohmann::json& headers = records[i]["headers"];
        EXPECT_EQ(records[i]["route"], "usage_mark");
        EXPECT_EQ(headers["user-id"], cases[i].user_id) << i;
        EXPECT_EQ(headers["type"], "dau");
        EXPECT_EQ(headers["app"], "zer_azo");
        // A missing device-id header compares as "<missing>" and fails the check.
        EXPECT_EQ(headers.value("device-id", std::string("<missing>")), QSysInfo::machineUniqueId().toStdString());
        EXPECT_EQ(records[i]["body"], "");
    }
}

TEST(Usage_mark, a_transport_error_is_logged_with_the_library_message_only)
{
    Log_capture& log = Log_capture::install();
    // With the second option false the service's certificate is not trusted, so the handshake
    // fails before any request reaches the service.
    Net_worker net(Local_service::Options{{}, false, {}});
    const std::string token = make_user_token({{"user_id", "u-secret-holder"}});
    net.worker.account().set_user_token(token);
    // Drops the lines logged before the mark, so only its own line is counted.
    log.take();
    ASSERT_TRUE(net.run_coroutine([&](boost::asio::yield_context yield) { net.housekeeping.mark_dau(yield); }));
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("certificate verify failed"), std::string::npos) << lines[0];
    // The stored token must not appear anywhere in the logged line.
    EXPECT_EQ(lines[0].find(token), std::string::npos);
    EXPECT_TRUE(net.service.records().empty());
}

TEST(Worker_shutdown, requests_in_flight_end_with_the_worker)
{
    // The update reply never comes, and the usage mark's reply is held back for 30000 ms.
    Local_service service(nlohmann::json{{"script", {{"update", {{{"delivery", "silent"}}}}, {"usage_mark", {{{"delay_ms", 30000}}}}}}});
    auto worker = std::make_unique<Audio_worker_thr>(std::make_shared<platform::Fake_audio_system>());
    Worker_signals seen(*worker);
    worker->start();
    worker->spawn_check_update_info();
    worker->spawn_mark_dau();
    // Both requests have reached the service, so both coroutines are inside their exchanges.
    ASSERT_TRUE(service.wait_for_records(2));
    // Both coroutines wait inside an exchange whose deadline is seconds away.
    worker.reset();
    // Delivers any signal still queued; none may announce an update.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.updates.empty());
}

}  // namespace
