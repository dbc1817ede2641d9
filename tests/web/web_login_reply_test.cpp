// The landing page's reply: what logs the user in, what is a refusal, what is broken.
#include "core/web/web_login_reply.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Outcome = Web_login_reply::Outcome;

struct Reply_case {
    const char* what;
    std::string text;
    Outcome outcome;
    std::string token;
    std::string name;
    bool is_vip;
};

const std::string bom = "\xEF\xBB\xBF";

const Reply_case reply_cases[] = {
    {"complete reply", R"({"status":"ok","token":"t1","name":"岚音","is_vip":true})", Outcome::logged_in, "t1", "岚音", true},
    {"behind a byte-order mark", bom + R"({"token":"t2","name":"n","is_vip":false})", Outcome::logged_in, "t2", "n", false},
    {"byte-order mark and spaces", bom + "  \r\n{\"token\":\"t3\"}\n", Outcome::logged_in, "t3", "", false},
    {"without name and is_vip", R"({"token":"t4"})", Outcome::logged_in, "t4", "", false},
    {"is_vip the number 1", R"({"token":"t5","is_vip":1})", Outcome::logged_in, "t5", "", false},
    {"is_vip the string true", R"({"token":"t6","is_vip":"true"})", Outcome::logged_in, "t6", "", false},
    {"name not a string", R"({"token":"t7","name":42})", Outcome::logged_in, "t7", "", false},
    {"status other than failed", R"({"status":"fail","token":"t8"})", Outcome::logged_in, "t8", "", false},
    {"status failed", R"({"status":"failed","token":"t9","name":"n"})", Outcome::failed, "", "", false},
    {"status failed, nothing else", R"({"status":"failed"})", Outcome::failed, "", "", false},
    {"no token", R"({"status":"ok","name":"n"})", Outcome::malformed, "", "", false},
    {"token not a string", R"({"token":12345})", Outcome::malformed, "", "", false},
    {"token null", R"({"token":null})", Outcome::malformed, "", "", false},
    {"not JSON", "<html><body>502 Bad Gateway</body></html>", Outcome::malformed, "", "", false},
    {"empty", "", Outcome::malformed, "", "", false},
    {"only a byte-order mark", bom, Outcome::malformed, "", "", false},
    {"two byte-order marks", bom + bom + R"({"token":"t"})", Outcome::malformed, "", "", false},
    {"an array", R"([{"token":"t"}])", Outcome::malformed, "", "", false},
    {"a string", R"("token")", Outcome::malformed, "", "", false},
    {"trailing text", R"({"token":"t"} and more)", Outcome::malformed, "", "", false},
};

TEST(Web_login_reply, table)
{
    for (const Reply_case& c : reply_cases) {
        SCOPED_TRACE(c.what);
        const Web_login_reply reply = parse_login_data(c.text);
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.token, c.token);
        EXPECT_EQ(reply.name, c.name);
        EXPECT_EQ(reply.is_vip, c.is_vip);
        EXPECT_EQ(reply.error.empty(), c.outcome != Outcome::malformed);
    }
}

// A reply cut in the middle of its token (a page longer than what is read) must not put the
// token's beginning into the error text, which goes to the log.
TEST(Web_login_reply, error_text_never_quotes_the_reply)
{
    const std::string secret = "eyJhbGciOiJIUzI1NiJ9.secret-part";
    for (const std::string& text : {R"({"token":")" + secret, R"({"name":")" + secret + R"(", "token": x})",
                                    R"({"token":")" + secret + R"(",})"}) {
        SCOPED_TRACE(text);
        const Web_login_reply reply = parse_login_data(text);
        ASSERT_EQ(reply.outcome, Outcome::malformed);
        EXPECT_EQ(reply.error.find("secret"), std::string::npos) << reply.error;
        EXPECT_EQ(reply.error.find("eyJ"), std::string::npos) << reply.error;
    }
}

}  // namespace
