// What the pronunciation request sends: the signature (checked against OpenSSL's command line),
// the signed target, the date, the voice and the request frame; and how replies are read.
#include "core/config/global_conf.h"
#include "core/text/base64.h"
#include "core/text/text_helpers.h"
#include "core/worker/tts_reply.h"
#include "core/worker/tts_request.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

// Runs a shell pipeline on the contents of a file and returns its output.
std::string openssl_pipeline(const std::string& input, const std::string& pipeline)
{
    // mkstemp rewrites the XXXXXX in place, so `name` then holds the real path used for the write,
    // the command and the unlink; the descriptor is closed at once because the contents go in
    // through an ofstream.
    char name[] = "/tmp/lanyin-tts-sign.XXXXXX";
    const int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before the pipeline reads it.
    std::ofstream(name, std::ios::binary) << input;
    // The input reaches the pipeline through a shell redirection of the file, so newlines and
    // quotes in it arrive byte for byte; only the path is quoted on the command line.
    const std::string command = "< '" + std::string(name) + "' " + pipeline;
    std::string out;
    // If popen fails, an empty string comes back, and the callers' size or equality checks report
    // it.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        std::size_t n;
        // Reads to end of file in 512-byte chunks; appending with an explicit length keeps any
        // zero bytes in the output.
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        // A non-zero exit status from the pipeline fails the test and names the command.
        EXPECT_EQ(::pclose(p), 0) << command;
    }
    ::unlink(name);
    return out;
}

// Tests here write the global host, keys and app id; TearDown resets the configuration so those
// values cannot reach a later test.
class Tts_request : public ::testing::Test {
protected:
    void TearDown() override { global::reset_global_conf(); }
};

TEST_F(Tts_request, authorization_equals_the_one_openssl_computes)
{
    struct Case {
        const char* host;
        const char* key;
        const char* secret;
        const char* date;
    };
    // Two hosts with their own key, secret and date, so a result that ignored any one of them
    // would fail at least one case.
    const Case cases[] = {
        {"ws-api.xfyun.cn", "0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210",
         "Wed, 11 Aug 2021 06:55:18 GMT"},
        {"tts.example.org", "a1b2c3d4e5f60718293a4b5c6d7e8f90", "00112233445566778899aabbccddeeff",
         "Thu, 01 Jan 1970 00:00:00 GMT"},
    };
    // The expected value is built from this case's host, key and secret, so gen_authorization must
    // take them from these globals.
    for (const Case& c : cases) {
        global::xf_ws_api_host = c.host;
        keys::xf_tts_apikey = c.key;
        keys::xf_tts_apisecret = c.secret;

        // The signed text is three lines joined by '\n' with no trailing newline: the host, the
        // date, then the request line with the configured path.
        const std::string origin =
            std::string("host: ") + c.host + "\ndate: " + c.date + "\nGET " + global::xf_tts_api_path + " HTTP/1.1";
        // HMAC-SHA256 keyed by the secret, taken as the raw digest, then base64 on a single line
        // (-A).
        const std::string signature = openssl_pipeline(
            origin, "openssl dgst -sha256 -hmac '" + std::string(c.secret) + "' -binary | openssl base64 -A");
        // A 32-byte digest gives 44 base64 characters (11 groups of 4, the last with one '='), so
        // any other size means openssl failed or wrapped its output.
        ASSERT_EQ(signature.size(), 44u) << signature;
        const std::string authorization_origin = std::string("api_key=\"") + c.key +
                                                 "\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", "
                                                 "signature=\"" + signature + "\"";
        // The whole header string is base64-encoded once more, and that outer encoding is what
        // gen_authorization must return.
        const std::string expected = openssl_pipeline(authorization_origin, "openssl base64 -A");

        EXPECT_EQ(gen_authorization(c.date), expected) << c.host;
    }
}

TEST_F(Tts_request, target_carries_the_url_encoded_parameters)
{
    const std::string date = "Sun, 06 Nov 1994 08:49:37 GMT";
    // Nothing is set here, so the target uses the configuration as reset; this date holds a comma,
    // colons and spaces, which all need encoding.
    const std::string target = tts_signed_target(date);

    const std::string prefix = "/v2/tts?authorization=";
    ASSERT_EQ(target.compare(0, prefix.size(), prefix), 0) << target;
    const std::size_t date_at = target.find("&date=");
    const std::size_t host_at = target.find("&host=");
    ASSERT_NE(date_at, std::string::npos);
    ASSERT_NE(host_at, std::string::npos);
    // Spaces become '+', commas and colons are percent-encoded.
    EXPECT_EQ(target.substr(date_at, host_at - date_at), "&date=Sun%2C+06+Nov+1994+08%3A49%3A37+GMT");
    EXPECT_EQ(target.substr(host_at), "&host=ws-api.xfyun.cn");
    // Base64 '+', '/' and '=' must not reach the query unencoded.
    const std::string authorization = target.substr(prefix.size(), date_at - prefix.size());
    EXPECT_EQ(authorization.find_first_of("+/="), std::string::npos) << authorization;
    // Decoding the query value must give back exactly the base64 header, so the encoding loses
    // nothing.
    EXPECT_EQ(UrlDecode(authorization), gen_authorization(date));
}

TEST_F(Tts_request, dates_are_http_dates_in_english)
{
    struct Case {
        std::time_t t;
        const char* text;
    };
    // The epoch, a leap day in a century year and the last second of a year check the day-of-week,
    // month and rollover handling.
    const Case cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        {1704067199, "Sun, 31 Dec 2023 23:59:59 GMT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfc1123_datetime(c.t), c.text);

    std::string now;
    // `before` is taken ahead of the call, so the parsed time can only be equal to it or a little
    // later.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(get_rfc1123_datetime_now(now), 0);
    std::tm parsed{};
    // strptime with the same layout must consume the whole string, so extra or missing fields
    // fail; timegm reads the fields as UTC.
    const char* end = strptime(now.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parsed);
    ASSERT_TRUE(end && *end == '\0') << now;
    EXPECT_LE(std::llabs(static_cast<long long>(timegm(&parsed)) - before), 2) << now;
}

TEST_F(Tts_request, voice_follows_the_language_of_the_text)
{
    struct Case {
        const char* text;
        const char* voice;
    };
    // The cases count characters, not bytes: "ab中文" is 2 Latin letters of 4 characters, exactly
    // half, and gets the English voice (by bytes it would be 2 of 8). "ab中文字" is 2 of 5 and gets
    // the Chinese one. Digits do not count as English, and the empty text gets the Chinese voice.
    const Case cases[] = {
        {"The quick brown fox jumps over the lazy dog.", "vimary"},
        {"hello", "vimary"},
        {"ab中文", "vimary"},  // exactly half English
        {"ab中文字", "aisjinger"},
        {"中文", "aisjinger"},
        {"你好, world", "vimary"},
        {"", "aisjinger"},
        {"12345", "aisjinger"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(tts_voice_for(c.text), c.voice) << c.text;
}

TEST_F(Tts_request, request_frame_holds_the_whole_text)
{
    global::xf_tts_appid = "0a1b2c3d";
    // The empty text is included, so a frame is still built when there is nothing to say.
    for (const std::string text : {"Good morning.", "早上好", ""}) {
        const std::string frame = tts_request_frame(text);
        const nlohmann::json j = nlohmann::json::parse(frame);
        // nlohmann::json keeps object keys sorted and dumps without spaces, so equality also
        // requires the frame's keys to be in sorted order.
        EXPECT_EQ(frame, j.dump()) << "not compact";
        EXPECT_EQ(j["common"]["app_id"], "0a1b2c3d");
        EXPECT_EQ(j["business"]["aue"], "lame");
        EXPECT_EQ(j["business"]["sfl"], 1);
        EXPECT_EQ(j["business"]["auf"], "audio/L16;rate=16000");
        // The voice is whatever tts_voice_for picks for the same text.
        EXPECT_EQ(j["business"]["vcn"], tts_voice_for(text));
        EXPECT_EQ(j["business"]["tte"], "utf8");
        EXPECT_EQ(j["data"]["status"], 2);
        // The text goes as base64 of its UTF-8 bytes; the empty text encodes to an empty string.
        EXPECT_EQ(base64_decode(j["data"]["text"].get<std::string>()), text);
    }
}

TEST(Tts_reply_frames, are_read_as_far_as_needed)
{
    using Kind = Tts_reply::Kind;
    struct Case {
        const char* frame;
        Kind kind;
        const char* audio;
        bool last;
        int code;
    };
    // Audio needs code 0 and a data object holding a string "audio" and an integer "status";
    // status 2 marks the last frame, and extra fields such as "ced" are ignored. A non-zero code,
    // a code that is not an int, broken JSON, a non-object or bad base64 ends the request. A
    // well-formed frame with code 0 whose data is missing or has the wrong types is "other". 1e10
    // does not fit an int, so its code reads as 0.
    const Case cases[] = {
        {R"({"code":0,"message":"success","sid":"s1","data":{"audio":"SUQz","status":1}})", Kind::audio, "ID3", false, 0},
        {R"({"code":0,"data":{"audio":"/+M=","status":2,"ced":"9"}})", Kind::audio, "\xFF\xE3", true, 0},
        {R"({"code":0,"data":{"audio":"","status":2}})", Kind::audio, "", true, 0},
        {R"({"code":10005,"message":"licc limit","sid":"s2"})", Kind::end, "", false, 10005},
        {R"({"code":-1,"data":{"audio":"SUQz","status":2}})", Kind::end, "", false, -1},
        // A code that is not an integer in range ends the request like a missing one.
        {R"({"code":0.5})", Kind::end, "", false, 0},
        {R"({"code":1e300,"data":{"audio":"SUQz","status":2}})", Kind::end, "", false, 0},
        {R"({"code":1e10})", Kind::end, "", false, 0},
        {R"({"code":10000000000})", Kind::end, "", false, 0},
        {R"({"code":"0","data":{"audio":"SUQz","status":2}})", Kind::end, "", false, 0},
        {R"({"message":"no code"})", Kind::end, "", false, 0},
        {R"([0])", Kind::end, "", false, 0},
        {R"({"code":0,"data":)", Kind::end, "", false, 0},
        {"", Kind::end, "", false, 0},
        {R"({"code":0,"data":{"audio":"SUQ","status":2}})", Kind::end, "", false, 0},
        {R"({"code":0,"data":{"audio":"SU Q=","status":2}})", Kind::end, "", false, 0},
        {R"({"code":0})", Kind::other, "", false, 0},
        {R"({"code":0,"data":"SUQz"})", Kind::other, "", false, 0},
        {R"({"code":0,"data":{"audio":"SUQz"}})", Kind::other, "", false, 0},
        {R"({"code":0,"data":{"audio":7,"status":2}})", Kind::other, "", false, 0},
        {R"({"code":0,"data":{"audio":"SUQz","status":"2"}})", Kind::other, "", false, 0},
        {R"({"code":0,"data":{"audio":"SUQz","status":2.0}})", Kind::other, "", false, 0},
        {R"({"code":0,"data":{"audio":"SUQz","status":1e300}})", Kind::other, "", false, 0},
    };
    for (const Case& c : cases) {
        const Tts_reply r = parse_tts_reply(c.frame);
        EXPECT_EQ(r.kind, c.kind) << c.frame;
        EXPECT_EQ(r.audio, c.audio) << c.frame;
        EXPECT_EQ(r.last, c.last) << c.frame;
        EXPECT_EQ(r.code, c.code) << c.frame;
    }
    // A refused frame also carries the service's message and sid.
    const Tts_reply refused = parse_tts_reply(R"({"code":10005,"message":"licc limit","sid":"s2"})");
    EXPECT_EQ(refused.message, "licc limit");
    EXPECT_EQ(refused.sid, "s2");
}

TEST(Base64, standard_alphabet_with_padding)
{
    // These are the standard test vectors, plus two bytes that encode to '+' and '/', the last two
    // characters of the alphabet.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64_encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes) << text;
    }
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // All 256 byte values must survive a round trip.
    EXPECT_EQ(base64_decode(base64_encode(all)), all);

    // Decoding is strict: padding must make a multiple of 4 and sit only at the end; a trailing
    // newline and the URL-safe '-' and '_' are rejected.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm=v", "Zm9v====", "Zg==Zg==", "Zm9-", "Zm9_"})
        EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
}

}  // namespace
