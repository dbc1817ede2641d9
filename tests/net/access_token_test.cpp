// Access tokens: generation against the token service, its retries, and the cases where no
// request can be made.
#include "net_worker.h"

#include <gtest/gtest.h>

namespace {

// A snapshot of the account's token state, copied out on the worker's thread.
struct Token_state {
    bool valid;
    bool need_login;
    std::string access_token;
};

// Runs gen_new_jwt as a coroutine on the worker, then reads the account through on_worker so the
// state is read on the worker's own thread; if the coroutine fails to run, the failure is recorded
// and a state is still returned.
Token_state generate(Net_worker& net)
{
    EXPECT_TRUE(net.run_coroutine([&](boost::asio::yield_context yield) { net.worker.account().gen_new_jwt(yield); }));
    return net.on_worker([&] {
        const Jwt_authorization& a = net.worker.account();
        return Token_state{a.access_token_valid(), a.need_login(), a.access_token()};
    });
}

TEST(Access_token, a_generated_token_carries_the_user_id_and_the_request_its_credential)
{
    Net_worker net;
    net.worker.account().set_user_token(make_user_token({{"user_id", "u-7"}}));
    const Token_state state = generate(net);
    ASSERT_TRUE(state.valid);
    EXPECT_FALSE(state.need_login);
    EXPECT_EQ(token_user_id(state.access_token), "u-7");

    const auto records = net.service.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["route"], "access_token");
    EXPECT_EQ(records[0]["credential"], "ok") << "x-authorization must be the configured service token";
    EXPECT_EQ(records[0]["body"], nlohmann::json({{"user_id", "u-7"}}));
    EXPECT_EQ(records[0]["headers"]["content-type"], "application/json");
}

TEST(Access_token, replies_decide_the_attempts)
{
    // A refusal: a nonzero rc with a message.
    const nlohmann::json refuse = {{"reply", {{"rc", 1}, {"message", "busy"}}}};
    struct Case {
        const char* name;
        nlohmann::json steps;
        std::size_t requests;
        bool valid;
    };
    // A case can script fewer steps than attempts; the third request then gets the service's
    // default reply, which these cases show yields a valid token. An rc given as the text "0"
    // counts as a failed attempt, while rc 0 without a usable jwt ends at once with no retry.
    const Case cases[] = {
        {"three refusals", {refuse, refuse, refuse}, 3, false},
        {"success on the third attempt", {refuse, {{"delivery", "close"}}}, 3, true},
        {"not JSON, then rc as text, then success", {{{"body", "<html>"}}, {{"reply", {{"rc", "0"}}}}}, 3, true},
        {"rc 0 with an empty jwt is final", {{{"reply", {{"rc", 0}, {"jwt", ""}}}}}, 1, false},
        {"rc 0 without jwt is final", {{{"reply", {{"rc", 0}}}}}, 1, false},
        {"rc 1e300, 1e10 and 4294967296 are failed attempts",
         {{{"body", R"({"rc":1e300,"jwt":"x"})"}}, {{"body", R"({"rc":1e10,"jwt":"x"})"}},
          {{"body", R"({"rc":4294967296,"jwt":"x"})"}}},
         3, false},
    };
    for (const Case& c : cases) {
        // A fresh worker and service for each case, so scripts and request counts never carry
        // over.
        Net_worker net(nlohmann::json{{"script", {{"access_token", c.steps}}}});
        net.worker.account().set_user_token(make_user_token({{"user_id", "u-8"}}));
        const Token_state state = generate(net);
        EXPECT_EQ(state.valid, c.valid) << c.name;
        // A failed reply does not ask the user to log in; only a missing user token does.
        EXPECT_FALSE(state.need_login) << c.name;
        EXPECT_EQ(net.service.records().size(), c.requests) << c.name;
    }
}

TEST(Access_token, without_a_user_token_the_user_must_log_in)
{
    Net_worker net;
    const Token_state state = generate(net);
    EXPECT_FALSE(state.valid);
    EXPECT_TRUE(state.need_login);
    EXPECT_TRUE(net.service.records().empty());
}

TEST(Access_token, a_user_token_without_a_usable_user_id_fails_without_a_request)
{
    // Tokens that cannot be read, and one that reads but has no user_id claim.
    const std::string bad_tokens[] = {
        "not-a-token",
        "a.b.c",
        "eyJhbGciOiJIUzI1NiJ9..",
        "\xe4\xbb\xa4\xe7\x89\x8c.\xff\xfe.x",
        make_user_token({{"name", "no id"}}),
    };
    // One worker serves every token, so the single empty-records check at the end covers them all.
    Net_worker net;
    for (const std::string& token : bad_tokens) {
        net.worker.account().set_user_token(token);
        const Token_state state = generate(net);
        EXPECT_FALSE(state.valid);
        EXPECT_FALSE(state.need_login);
    }
    // A token signed with the same secret whose user_id is a number rather than a string is
    // refused too.
    jwt::jwt_object numeric{jwt::params::algorithm("HS256"), jwt::params::secret(keys::jwt_secret)};
    numeric.add_claim("user_id", 42);
    net.worker.account().set_user_token(numeric.signature());
    EXPECT_FALSE(generate(net).valid);
    EXPECT_TRUE(net.service.records().empty());
}

TEST(Access_token, web_login_information_generates_a_token_for_the_new_user)
{
    Net_worker net;
    // With true here, is_vip() below is true as well.
    net.worker.post_authorization_info(make_user_token({{"user_id", "u-web"}}), true);
    ASSERT_TRUE(wait_for([&] { return net.on_worker([&] { return net.worker.account().access_token_valid(); }); }, 10000));
    EXPECT_TRUE(net.worker.account().is_vip());
    EXPECT_EQ(token_user_id(net.on_worker([&] { return net.worker.account().access_token(); })), "u-web");

    // Logout invalidates the access token and forgets the user.
    net.worker.post_logout();
    // The logout signal is counted by net.seen, and the worker handles the logout before it is
    // emitted.
    ASSERT_TRUE(wait_for([&] { return net.seen.logouts == 1; }));
    EXPECT_FALSE(net.on_worker([&] { return net.worker.account().access_token_valid(); }));
    EXPECT_EQ(net.worker.account().user_token(), "");
    EXPECT_FALSE(net.worker.account().is_vip());

    // Another user logs in: the first token after it is theirs.
    net.worker.post_authorization_info(make_user_token({{"user_id", "u-other"}}), false);
    ASSERT_TRUE(wait_for([&] { return net.on_worker([&] { return net.worker.account().access_token_valid(); }); }, 10000));
    EXPECT_EQ(token_user_id(net.on_worker([&] { return net.worker.account().access_token(); })), "u-other");
}

}  // namespace
