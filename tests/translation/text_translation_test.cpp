// Text translation against the local service: when the dictionary is asked and when the
// translator, what each request carries, the access token's renewal, and every failure.
#include "core/dict/bloom/bloom_filter.h"
#include "core/config/global_conf.h"
#include "core/account/jwt_authorization.h"
#include "local_service.h"
#include "run_on_worker.h"
#include "user_token.h"
#include "wait_for.h"
#include "core/worker/text_translation.h"

#include <boost/asio/executor_work_guard.hpp>
#include <gtest/gtest.h>
#include <thread>

using nlohmann::json;

namespace {

// One emission of when_translate_text_return as the test thread receives it. Every test here
// expects text_source to echo the id given to translate. The error bytes become a std::string.
struct Result {
    bool ok;
    int text_source;
    std::string err;
};

// What get_trans_result hands back after a result: the translation, the dictionary request's
// status and the dictionary reply.
struct Collected {
    QString translation;
    Dict_request_status status;
    json dict;
};

// The translation object on an event loop of its own thread, as the worker runs it, with its
// signals collected in the test thread.
class Text_rig {
public:
    // built_in is loaded before the first request, first_lookup by it.
    enum class Filter { built_in, admit_all, first_lookup };

    // Members are built before this body runs, in declaration order, so the service, the context,
    // the account and the translation object all exist here. The scenario scripts replies per
    // route, and an empty object leaves the service's default answers.
    explicit Text_rig(const json& scenario = json::object(), Filter filter = Filter::built_in)
        : service(Local_service::Options{scenario, true, {}})
    {
        // With first_lookup neither branch runs, so no filter is loaded until the first request.
        // The "table" case expects that lookup to read the built-in one.
        if (filter == Filter::built_in)
            text.load_data();
        else if (filter == Filter::admit_all)
            text.set_bloom_filter(bloom_filter());  // no salts: every text may be a headword
        // Queued to a receiver that lives in the test thread, so the lambdas run only while
        // wait_for processes events there. That way results, need_login and enable_combo are
        // touched by the test thread alone.
        QObject::connect(&text, &Text_translation::when_translate_text_return, &receiver,
                         [this](bool ok, int id, const QByteArray& err) { results.push_back({ok, id, err.toStdString()}); },
                         Qt::QueuedConnection);
        QObject::connect(&text, &Text_translation::need_to_login, &receiver, [this] { ++need_login; }, Qt::QueuedConnection);
        QObject::connect(&text, &Text_translation::enable_combo_transtype, &receiver, [this] { ++enable_combo; },
                         Qt::QueuedConnection);
        // Translator request bodies are expected to carry this id as user_id.
        account.set_user_token(make_user_token({{"user_id", "u-text"}}));
        // Started last, after every connection and the token are in place, so no emission from the
        // loop thread can slip past the lambdas.
        loop = std::thread([this] { ioc.run(); });
    }
    ~Text_rig()
    {
        // Releasing the guard and stopping the context make run() return, so join cannot hang. The
        // thread must end before the members it uses are destroyed, which happens after this body,
        // in reverse declaration order.
        work.reset();
        ioc.stop();
        loop.join();
    }

    // Translates and waits for the result signal.
    Result translate(const QString& source, const std::string& direction, int id = 1)
    {
        // Counting from the present size lets one rig serve several translations: only a result
        // emitted after this call ends the wait.
        const std::size_t before = results.size();
        text.spawn_translate_text(source, direction, id);
        EXPECT_TRUE(wait_for([&] { return results.size() > before; }, 30000)) << source.toStdString();
        // On timeout the returned placeholder has id -1 and ok false, so the caller's own checks
        // fail instead of reading a stale result.
        return results.size() > before ? results.back() : Result{false, -1, "no signal"};
    }

    Collected collect()
    {
        Collected c;
        std::string extra;
        // The fourth out-parameter is dropped. The first test expects a second call to return a
        // null dictionary, so each call takes the stored reply away.
        text.get_trans_result(c.translation, c.status, c.dict, extra);
        return c;
    }

    // The routes of the recorded requests, in order ("access_token", "translator", "dict").
    std::vector<std::string> routes() const
    {
        std::vector<std::string> out;
        // A record without a "route" key adds an empty string, so it still counts in the order and
        // in the size.
        for (const auto& r : service.records())
            out.push_back(r.value("route", ""));
        return out;
    }
    std::vector<json> requests(const std::string& route) const
    {
        // Whole records are kept, not just bodies: the tests read body, headers, target and
        // credential from them.
        std::vector<json> out;
        for (const auto& r : service.records())
            if (r.value("route", "") == route)
                out.push_back(r);
        return out;
    }

    // Declared first, so it is built before and destroyed after every object that sends it
    // requests.
    Local_service service;
    boost::asio::io_context ioc;
    // Keeps ioc.run() from returning while no handler is queued between requests.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{ioc.get_executor()};
    // Tests replace its user token to reach the no-login and empty-user-id cases.
    Jwt_authorization account{ioc, g_conf_login_host, g_conf_login_port, g_conf_login_target_send_sms_code,
                              g_conf_login_target_login_by_code};
    Text_translation text{ioc, account};
    // Its thread affinity, the test thread, decides where the queued lambdas run.
    QObject receiver;
    std::vector<Result> results;
    int need_login = 0;
    int enable_combo = 0;

private:
    std::thread loop;
};

using Routes = std::vector<std::string>;

TEST(Text_translation, a_headword_the_filter_admits_gets_the_dictionary_and_no_translation)
{
    Text_rig rig;
    // The dictionary JSON has "dictionary" and "rc" fields. The translation stays empty because no
    // translator request is made.
    const Result r = rig.translate("hello", "en2zh", 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text_source, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(rig.routes(), Routes{"dict"}) << "no token, no translator";

    const json request = rig.requests("dict").at(0);
    // The body is compared whole, so an extra or renamed field fails as well.
    EXPECT_EQ(request["body"], json({{"request_id", "a11111"}, {"source", "hello"}, {"trans_type", "en2zh"},
                                     {"dict_source", "rerivevuv"}, {"detailed", true}}));
    EXPECT_EQ(request["credential"], "ok") << "x-authorization must be the dictionary's service token";
    EXPECT_EQ(request["headers"]["content-type"], "application/json");
    EXPECT_EQ(request["target"], "/v1/dict");

    const Collected c = rig.collect();
    EXPECT_EQ(c.status, dict_ready);
    EXPECT_TRUE(c.translation.isEmpty());
    EXPECT_EQ(c.dict["dictionary"]["entry"], "hello");
    EXPECT_EQ(c.dict["rc"], 0);
    // Moved out: a second collection finds the status but no reply.
    EXPECT_TRUE(rig.collect().dict.is_null());
}

TEST(Text_translation, phrases_of_one_space_are_tested_against_the_filter_longer_ones_are_not)
{
    struct Case {
        const char* text;
        Text_rig::Filter filter;
        Routes routes;
    };
    const Case cases[] = {
        // Every text passes a filter without salts: the number of spaces alone decides.
        {"good morning", Text_rig::Filter::admit_all, {"dict", "access_token", "translator"}},
        {"good morning everyone", Text_rig::Filter::admit_all, {"access_token", "translator"}},
        // The built-in filter knows the single words of the word list, not this phrase.
        {"good morning", Text_rig::Filter::built_in, {"access_token", "translator"}},
        // A Chinese word is not an English headword.
        {"你好", Text_rig::Filter::built_in, {"access_token", "translator"}},
        // Nothing loaded before: the first lookup reads the built-in filter (it knows "table").
        {"good morning", Text_rig::Filter::first_lookup, {"access_token", "translator"}},
        {"table", Text_rig::Filter::first_lookup, {"dict", "access_token", "translator"}},
    };
    for (const Case& c : cases) {
        // A fresh rig per case keeps the filter and the recorded routes of one case out of the
        // next.
        Text_rig rig(json::object(), c.filter);
        const Result r = rig.translate(QString::fromUtf8(c.text), "en2zh");
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_EQ(rig.routes(), c.routes) << c.text;
        const Collected got = rig.collect();
        EXPECT_FALSE(got.translation.isEmpty()) << c.text;
        // Where the filter admits the text, the dictionary is asked first. In these cases it gives
        // no entry, so the status is dict_refused and the translator follows. Otherwise the status
        // is dict_not_requested.
        EXPECT_EQ(got.status, c.routes.front() == "dict" ? dict_refused : dict_not_requested) << c.text;
    }
}

TEST(Text_translation, japanese_directions_never_ask_the_dictionary)
{
    // Even with a filter that admits everything and a translator that calls the text an entry.
    const json scenario = json::parse(R"({"script": {"translator": [{"reply": {"rc": 0, "target": "早上好。", "isdict": 1}}]}})");
    for (const char* direction : {"ja2zh", "zh2ja"}) {
        Text_rig rig(scenario, Text_rig::Filter::admit_all);
        const Result r = rig.translate(QString::fromUtf8("おはよう"), direction);
        EXPECT_TRUE(r.ok) << direction;
        EXPECT_EQ(rig.routes(), (Routes{"access_token", "translator"})) << direction;
        const json body = rig.requests("translator").at(0)["body"];
        // The key must be absent altogether, whereas English requests below carry dict: true.
        EXPECT_FALSE(body.contains("dict")) << direction;
        EXPECT_EQ(body["trans_type"], direction);
        EXPECT_EQ(rig.collect().status, dict_not_requested) << direction;
    }
}

TEST(Text_translation, the_translator_s_entry_mark_asks_the_dictionary_afterwards_unless_the_target_is_a_mark)
{
    struct Case {
        const char* target;
        Routes routes;
        Dict_request_status status;
    };
    const Case cases[] = {
        {"冰淇淋", {"access_token", "translator", "dict"}, dict_ready},
        {"。", {"access_token", "translator"}, dict_not_requested},
        {"？", {"access_token", "translator"}, dict_not_requested},
    };
    for (const Case& c : cases) {
        // Only the translator's first reply is scripted, with the case's target and isdict 1.
        const json scenario = {{"script", {{"translator", json::array({json{{"reply", {{"rc", 0}, {"target", c.target}, {"isdict", 1}}}}})}}}};
        // Built-in filter: "ice cream" holds one space and is not in the word list, so no
        // dictionary request precedes the translator.
        Text_rig rig(scenario);
        // Blanks and line breaks around the text: kept for the translator, not for the dictionary.
        const QString source = QString::fromUtf8(" \tice cream\r\n ");
        // Id 0 must come back unchanged as text_source.
        const Result r = rig.translate(source, "en2zh", 0);
        EXPECT_TRUE(r.ok) << c.target;
        EXPECT_EQ(r.text_source, 0);
        EXPECT_EQ(rig.routes(), c.routes) << c.target;
        const json body = rig.requests("translator").at(0)["body"];
        EXPECT_EQ(body["source"], source.toStdString());
        EXPECT_EQ(body["dict"], true);
        EXPECT_EQ(body["request_id"], "a11111");
        EXPECT_EQ(body["user_id"], "u-text");
        // The dictionary request exists only when the target is not a lone punctuation mark, so
        // its trimmed source is checked only then.
        if (c.status == dict_ready) {
            EXPECT_EQ(rig.requests("dict").at(0)["body"]["source"], "ice cream");
        }
        const Collected got = rig.collect();
        EXPECT_EQ(got.translation, QString::fromUtf8(c.target));
        EXPECT_EQ(got.status, c.status);
    }
}

TEST(Text_translation, blanks_stay_in_the_source_but_not_in_the_dictionary_word)
{
    Text_rig rig;
    const Result r = rig.translate("\n  hello \t", "en2zh");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(rig.routes(), Routes{"dict"});
    EXPECT_EQ(rig.requests("dict").at(0)["body"]["source"], "hello");

    const QString sentence = "  The weather is nice today.\n";
    // Same rig: "hello" went only to the dictionary, so translator request 0 is this sentence's.
    rig.translate(sentence, "en2zh");
    const json body = rig.requests("translator").at(0)["body"];
    EXPECT_EQ(body["source"], sentence.toStdString());
    // With no script, this is the local service's answer for this sentence.
    EXPECT_EQ(rig.collect().translation, QString::fromUtf8("今天天气很好。"));
}

TEST(Text_translation, a_refused_access_token_is_renewed_and_the_request_made_again)
{
    // Three forms of a refusal: two by message text, differing only in letter case, and one by rc
    // 401 with auth_code -3.
    const json refusals[] = {
        json::parse(R"({"rc": 1, "message": "TOKEN EXPIRED"})"),
        json::parse(R"({"rc": 1, "message": "Token Expired"})"),
        json::parse(R"({"rc": 401, "auth_code": -3, "message": "凭证无效"})"),
    };
    for (const json& refusal : refusals) {
        // Only the first translator step is scripted, so the repeated request gets the service's
        // default answer.
        Text_rig rig(json{{"script", {{"translator", json::array({json{{"reply", refusal}}})}}}});
        const Result r = rig.translate("The weather is nice today.", "en2zh");
        EXPECT_TRUE(r.ok) << refusal.dump();
        // Trace: access token, refused translation, renewed token, repeated translation. That
        // makes four records for one result.
        EXPECT_EQ(rig.routes(), (Routes{"access_token", "translator", "access_token", "translator"})) << refusal.dump();
        EXPECT_EQ(rig.collect().translation, QString::fromUtf8("今天天气很好。"));
        // The token stays valid for the next request.
        rig.translate("How are you?", "en2zh");
        // The second sentence adds one translator record and no token request: 4 + 1 = 5.
        EXPECT_EQ(rig.routes().size(), 5u);
    }
}

TEST(Text_translation, failures_and_their_texts)
{
    const json expired = json::parse(R"({"reply": {"rc": 1, "message": "token expired"}})");
    const json close = json::parse(R"({"delivery": "close"})");
    const json html = json::parse(R"({"body": "<html>busy</html>"})");
    struct Case {
        const char* name;
        json steps;
        std::string err;  // empty: any non-empty text
        std::size_t translator_requests;
    };
    // The same failure for every attempt. An expected count of 3 shows the object gives up after
    // three requests.
    const auto three = [](const json& step) { return json::array({step, step, step}); };
    // Plain rc errors and a textual rc end after one request, with the reply's message or a fixed
    // text. Token refusals, auth_code -3, transport errors, non-JSON replies and a success without
    // a target are each tried three times.
    const Case cases[] = {
        {"rc 5 without a message", json::parse(R"([{"reply": {"rc": 5}}])"), "未知翻译错误", 1},
        {"rc as text", json::parse(R"([{"reply": {"rc": "0", "target": "x"}}])"), "未知翻译错误", 1},
        {"rc with a message", json::parse(R"([{"reply": {"rc": 7, "message": "额度不足"}}])"), "额度不足", 1},
        {"auth_code -3 without a message", three(json::parse(R"({"reply": {"rc": 7, "auth_code": -3}})")), "未知翻译错误", 3},
        {"token refused three times", three(expired), "token expired", 3},
        {"three transport errors", three(close), "", 3},
        {"three replies that are not JSON", three(html), "", 3},
        {"success without a target, three times", three(json::parse(R"({"reply": {"rc": 0}})")), "", 3},
    };
    for (const Case& c : cases) {
        Text_rig rig(json{{"script", {{"translator", c.steps}}}});
        const Result r = rig.translate("The weather is nice today.", "en2zh", 1);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.text_source, 1) << c.name;
        if (c.err.empty()) {
            EXPECT_FALSE(r.err.empty()) << c.name;
        } else {
            EXPECT_EQ(r.err, c.err) << c.name;
        }
        EXPECT_EQ(rig.requests("translator").size(), c.translator_requests) << c.name;
        // None of these failures asks the user to log in.
        EXPECT_EQ(rig.need_login, 0) << c.name;
        EXPECT_TRUE(rig.collect().translation.isEmpty()) << c.name;
    }
    // Unreadable replies twice, then a good one: the third attempt succeeds.
    Text_rig rig(json{{"script", {{"translator", json::array({html, close})}}}});
    // Two scripted steps, so the third request falls back to the default reply.
    EXPECT_TRUE(rig.translate("The weather is nice today.", "en2zh").ok);
    EXPECT_EQ(rig.requests("translator").size(), 3u);
}

TEST(Text_translation, without_a_login_only_the_combo_is_released_and_a_login_asked_for)
{
    Text_rig rig;
    // With an empty user token, the expected outcome is no service request and no result signal,
    // only need_to_login and enable_combo_transtype.
    rig.account.set_user_token("");
    rig.text.spawn_translate_text("The weather is nice today.", "en2zh", 1);
    // Waits on need_login, not on a result, because none comes; translate() would only time out
    // here.
    ASSERT_TRUE(wait_for([&] { return rig.need_login == 1; }, 10000));
    // Everything the request emitted is queued by the time the loop runs this.
    ASSERT_TRUE(run_on_worker(rig.ioc, [] {}));
    // Delivers the queued emissions to the lambdas before the counters are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.enable_combo, 1);
    EXPECT_TRUE(rig.results.empty());
    EXPECT_TRUE(rig.service.records().empty());
}

TEST(Text_translation, token_failures_before_the_request)
{
    {
        // The token service refuses three times.
        const json refuse = json::parse(R"({"reply": {"rc": 1}})");
        // Only the access_token route is scripted. After three refusals the error is expected with
        // no translator request at all.
        Text_rig rig(json{{"script", {{"access_token", json::array({refuse, refuse, refuse})}}}});
        const Result r = rig.translate("The weather is nice today.", "en2zh");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "获取令牌错误, 请重新登录后重试");
        EXPECT_TRUE(rig.requests("translator").empty());
    }
    {
        // An access token whose user id is empty.
        Text_rig rig;
        // Signed the same way as the constructor's token but with an empty user_id. The expected
        // error text equals the one for refusals.
        rig.account.set_user_token(make_user_token({{"user_id", ""}}));
        const Result r = rig.translate("The weather is nice today.", "en2zh");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "获取令牌错误, 请重新登录后重试") << "the token service gives no token for an empty id";
    }
}

TEST(Text_translation, the_dictionary_s_failures_leave_the_translation)
{
    struct Case {
        const char* name;
        json step;
        Dict_request_status status;
    };
    // Any dictionary failure still lets the translation go ahead. rc 3 gives dict_refused, an
    // unreadable or closed reply gives dict_failed, and the dictionary JSON stays null.
    const Case cases[] = {
        {"refused", json::parse(R"({"reply": {"rc": 3}})"), dict_refused},
        {"not JSON", json::parse(R"({"body": "<html>"})"), dict_failed},
        {"connection closed", json::parse(R"({"delivery": "close"})"), dict_failed},
    };
    for (const Case& c : cases) {
        Text_rig rig(json{{"script", {{"dict", json::array({c.step})}}}});
        const Result r = rig.translate("hello", "en2zh");
        EXPECT_TRUE(r.ok) << c.name;
        // The dictionary is asked first, so its failure comes before the token request.
        EXPECT_EQ(rig.routes(), (Routes{"dict", "access_token", "translator"})) << c.name;
        const Collected got = rig.collect();
        EXPECT_EQ(got.status, c.status) << c.name;
        EXPECT_EQ(got.translation, QString::fromUtf8("你好")) << c.name;
        EXPECT_TRUE(got.dict.is_null()) << c.name;
    }
}

TEST(Text_translation, the_demo_translator_answers_every_direction)
{
    // One rig for every row: each collect takes the result of the translate just before it.
    Text_rig rig;
    struct Case {
        const char* text;
        const char* direction;
        const char* translation;
    };
    // The last two rows have no prepared answer, and the service is expected to return the text
    // behind a fixed prefix per direction.
    const Case cases[] = {
        {"今天天气很好。", "zh2en", "The weather is nice today."},
        {"おはようございます。", "ja2zh", "早上好。"},
        {"谢谢。", "zh2ja", "ありがとうございます。"},
        {"Nothing scripted here.", "en2zh", "【演示译文】Nothing scripted here."},
        {"没有准备的句子", "zh2en", "[demo translation] 没有准备的句子"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(rig.translate(QString::fromUtf8(c.text), c.direction).ok) << c.text;
        EXPECT_EQ(rig.collect().translation.toStdString(), c.translation);
    }
}

}  // namespace
