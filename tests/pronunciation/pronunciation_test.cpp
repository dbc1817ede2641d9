// The pronunciation requests against the local service over TLS: real speech comes back as MP3
// in several chunks, only the newest request is served, and every failure is silent.
#include "core/config/global_conf.h"
#include "local_service.h"
#include "run_on_worker.h"
#include "wait_for.h"
#include "core/worker/pronunciation.h"

#include <QCryptographicHash>
#include <boost/asio/executor_work_guard.hpp>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace {

// The object on an event loop of its own thread, as the worker runs it, with its signals
// collected in the test thread.
class Tts_rig {
public:
    explicit Tts_rig(Local_service::Options options) : service(std::move(options))
    {
        QObject::connect(&pronunciation, &Pronunciation::dict_audio_downloaded, &receiver,
                         [this](unsigned long n) { signalled.push_back(n); }, Qt::QueuedConnection);
        loop = std::thread([this] { ioc.run(); });
    }
    explicit Tts_rig(const nlohmann::json& scenario = nlohmann::json::object())
        : Tts_rig(Local_service::Options{scenario, true, {}})
    {
    }
    ~Tts_rig()
    {
        work.reset();
        ioc.stop();
        loop.join();
    }

    QByteArray take_audio()
    {
        QByteArray out;
        pronunciation.get_dict_audio_for_text(out);
        return out;
    }

    // What the service recorded about text-to-speech connections.
    std::vector<nlohmann::json> handshakes() const { return records_where("method", "GET"); }
    std::vector<nlohmann::json> events(const std::string& event) const { return records_where("event", event); }
    // The event of the connection that asked for `text`.
    nlohmann::json event_for(const std::string& event, const std::string& text) const
    {
        int connection = -1;
        for (const auto& r : events("request"))
            if (r["text"] == text)
                connection = r["connection"];
        for (const auto& r : events(event))
            if (r["connection"] == connection)
                return r;
        return nullptr;
    }
    bool wait_for_events(const std::string& event, std::size_t count, int timeout_ms = 15000) const
    {
        return wait_for([&] { return events(event).size() >= count; }, timeout_ms);
    }

    Local_service service;
    boost::asio::io_context ioc;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{ioc.get_executor()};
    Pronunciation pronunciation{ioc};
    QObject receiver;
    std::vector<unsigned long> signalled;

private:
    std::vector<nlohmann::json> records_where(const char* key, const std::string& value) const
    {
        std::vector<nlohmann::json> out;
        for (const auto& r : service.records())
            if (r.value("route", "") == "tts" && r.value(key, "") == value)
                out.push_back(r);
        return out;
    }

    std::thread loop;
};

std::string sha256_hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// An MP3 stream starts with an ID3 tag or an MPEG audio frame header (11 set sync bits).
bool looks_like_mp3(const QByteArray& b)
{
    return b.startsWith("ID3") || (b.size() > 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
                                   (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0);
}

TEST(Pronunciation, speech_of_the_text_arrives_as_one_mp3)
{
    Tts_rig rig;
    struct Case {
        std::string text;
        const char* voice;
    };
    const Case cases[] = {{"Good morning, this is a test of the speech service.", "vimary"}, {"早上好", "aisjinger"}};
    unsigned long n = 0;
    for (const Case& c : cases) {
        rig.pronunciation.spawn_request_audio_for_text(c.text, ++n);
        ASSERT_TRUE(wait_for([&] { return rig.signalled.size() == n; }, 20000)) << c.text;
        EXPECT_EQ(rig.signalled.back(), n);

        const QByteArray mp3 = rig.take_audio();
        EXPECT_TRUE(looks_like_mp3(mp3)) << c.text;
        EXPECT_GT(mp3.size(), 1000);
        ASSERT_TRUE(rig.wait_for_events("end", n));
        const nlohmann::json request = rig.event_for("request", c.text);
        ASSERT_FALSE(request.is_null());
        EXPECT_EQ(request["vcn"], c.voice);
        EXPECT_EQ(request["app_id"], "ok");
        const nlohmann::json end = rig.event_for("end", c.text);
        EXPECT_EQ(end["speech_sha256"], sha256_hex(mp3)) << "the chunks were not joined in order";
        EXPECT_GE(end["chunks"].get<int>(), 2);
        EXPECT_EQ(end["close_code"], 1000);
        // Swapped out, not copied.
        EXPECT_TRUE(rig.take_audio().isEmpty());
    }

    const auto handshakes = rig.handshakes();
    ASSERT_EQ(handshakes.size(), 2u);
    for (const auto& h : handshakes) {
        EXPECT_EQ(h["status"], 101);
        EXPECT_EQ(h["credential"], "ok");
        // The date travels URL-encoded; the signature is masked in the record.
        const std::string target = h["target"];
        EXPECT_TRUE(std::regex_search(
            target, std::regex(R"(&date=(Mon|Tue|Wed|Thu|Fri|Sat|Sun)%2C\+\d\d\+[A-Z][a-z]{2}\+\d{4}\+\d\d%3A\d\d%3A\d\d\+GMT&)")))
            << target;
        EXPECT_NE(target.find("?authorization=***&"), std::string::npos) << target;
        EXPECT_EQ(h["headers"]["host"], global::xf_tts_api_host);
    }
}

TEST(Pronunciation, of_two_quick_requests_only_the_newer_is_served)
{
    // Request 6 comes either before request 5 has sent its text (5 stops after sending) or
    // while 5 waits for its late first reply (5 stops after reading it).
    for (const bool after_the_older_sent : {false, true}) {
        SCOPED_TRACE(after_the_older_sent ? "while 5 waits for its reply" : "back to back");
        Tts_rig rig(nlohmann::json{{"tts", {{"sessions", {{{"text", "five"}, {"delay_ms", 700}}}}}}});
        rig.pronunciation.spawn_request_audio_for_text("five", 5);
        if (after_the_older_sent)
            ASSERT_TRUE(rig.wait_for_events("request", 1));
        rig.pronunciation.spawn_request_audio_for_text("six", 6);

        ASSERT_TRUE(rig.wait_for_events("end", 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.signalled, std::vector<unsigned long>{6});
        EXPECT_EQ(sha256_hex(rig.take_audio()), rig.event_for("end", "six")["speech_sha256"]);
        // Request 5 got as far as sending its text and then left without closing.
        EXPECT_FALSE(rig.event_for("request", "five").is_null());
        EXPECT_FALSE(rig.event_for("end", "five").contains("close_code"));
    }
}

TEST(Pronunciation, a_request_older_than_the_newest_does_nothing)
{
    Tts_rig rig;
    rig.pronunciation.spawn_request_audio_for_text("six", 6);
    ASSERT_TRUE(wait_for([&] { return rig.signalled.size() == 1; }, 20000));

    rig.pronunciation.spawn_request_audio_for_text("four", 4);
    rig.pronunciation.spawn_request_audio_for_text("six again", 6);
    // The two requests have begun (and, being old, ended) once the loop reaches this.
    ASSERT_TRUE(run_on_worker(rig.ioc, [] {}));
    // Not even the stored audio was cleared.
    const QByteArray mp3 = rig.take_audio();
    ASSERT_TRUE(rig.wait_for_events("end", 1));
    EXPECT_EQ(sha256_hex(mp3), rig.event_for("end", "six")["speech_sha256"]);

    rig.pronunciation.spawn_request_audio_for_text("seven", 7);
    ASSERT_TRUE(wait_for([&] { return rig.signalled.size() == 2; }, 20000));
    EXPECT_EQ(rig.signalled, (std::vector<unsigned long>{6, 7}));
    ASSERT_TRUE(rig.wait_for_events("end", 2));
    EXPECT_EQ(rig.handshakes().size(), 2u) << "request 4 or the second 6 connected";
}

TEST(Pronunciation, a_failed_reply_ends_without_a_signal_and_without_audio)
{
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"error code", {{"code", 10005}, {"message", "licc limit"}}},
        {"malformed", {{"raw", R"({"code":0,"data":)"}}},
        {"no code", {{"raw", R"({"message":"success","data":{"audio":"SUQz","status":2}})"}}},
        {"damaged audio", {{"raw", R"({"code":0,"data":{"audio":"SU@z","status":2}})"}}},
        {"cut off", {{"drop_after_chunks", 1}}},
    };
    nlohmann::json sessions = nlohmann::json::array();
    for (const auto& [text, step] : cases) {
        nlohmann::json s = step;
        s["text"] = text;
        sessions.push_back(s);
    }
    Tts_rig rig(nlohmann::json{{"tts", {{"sessions", sessions}}}});

    // Audio of an earlier request that nobody fetched: a new request clears it.
    rig.pronunciation.spawn_request_audio_for_text("earlier", 1);
    ASSERT_TRUE(wait_for([&] { return rig.signalled.size() == 1; }, 20000));
    ASSERT_TRUE(rig.wait_for_events("end", 1));

    unsigned long n = 1;
    for (const auto& [text, step] : cases) {
        rig.pronunciation.spawn_request_audio_for_text(text, ++n);
        // The service sees the connection end once the request has given up.
        ASSERT_TRUE(rig.wait_for_events("end", n)) << text;
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.signalled.size(), 1u) << text;
        EXPECT_TRUE(rig.take_audio().isEmpty()) << text;
        EXPECT_FALSE(rig.event_for("request", text).is_null()) << text;
    }
}

TEST(Pronunciation, a_refused_handshake_is_silent)
{
    struct Case {
        const char* what;
        nlohmann::json tts;
        std::string key;
        std::string secret;
        int status;
    };
    const Case cases[] = {
        {"wrong secret", nlohmann::json::object(), keys::xf_tts_apikey, "ffffffffffffffffffffffffffffffff", 401},
        {"wrong key", nlohmann::json::object(), "ffffffffffffffffffffffffffffffff", keys::xf_tts_apisecret, 401},
        // A service that accepts no clock at all stands for a clock far off.
        {"clock skew", {{"max_clock_skew_s", -1}}, keys::xf_tts_apikey, keys::xf_tts_apisecret, 403},
    };
    for (const Case& c : cases) {
        Tts_rig rig(nlohmann::json{{"tts", c.tts}});
        keys::xf_tts_apikey = c.key;
        keys::xf_tts_apisecret = c.secret;
        rig.pronunciation.spawn_request_audio_for_text("refused", 1);
        ASSERT_TRUE(wait_for([&] { return rig.handshakes().size() == 1; }, 10000)) << c.what;
        EXPECT_EQ(rig.handshakes()[0]["status"], c.status) << c.what;
        EXPECT_FALSE(wait_for([&] { return !rig.signalled.empty(); }, 1000)) << c.what;
        EXPECT_TRUE(rig.take_audio().isEmpty());
        EXPECT_TRUE(rig.events("request").empty());
    }
}

TEST(Pronunciation, the_service_must_prove_its_name)
{
    struct Case {
        const char* what;
        Local_service::Options options;
    };
    const Case cases[] = {
        {"untrusted authority", {nlohmann::json::object(), false, {}}},
        {"certificate for another name", {nlohmann::json::object(), true, {"speech.example.org"}}},
    };
    for (const Case& c : cases) {
        Tts_rig rig(c.options);
        rig.pronunciation.spawn_request_audio_for_text("hello", 1);
        EXPECT_FALSE(wait_for([&] { return !rig.signalled.empty(); }, 2000)) << c.what;
        EXPECT_TRUE(rig.handshakes().empty()) << c.what;
        EXPECT_TRUE(rig.take_audio().isEmpty());
    }
}

}  // namespace
