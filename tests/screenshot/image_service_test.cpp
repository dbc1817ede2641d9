// The local service's image translation endpoint: real text recognition on pictures the test
// draws, the answered picture, the checks of key and query, and the scripted failures.
#include "core/config/global_conf.h"
#include "local_service.h"
#include "core/net/http_client.h"
#include "screenshot_test_support.h"
#include "vostel_ocr_trans.pb.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <boost/asio/spawn.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;

// One exchange's outcome. Transport errors, the HTTP status, the raw body and the protobuf parse
// result are kept apart, so tests can check each failure path on its own.
struct Answer {
    boost::system::error_code ec;
    int status = 0;
    std::string body;
    OCR_trans_result_list list;
    bool parsed = false;
};

// One request as the program sends it (the query, headers and body can be spoiled).
Answer post(const Local_service& service, const std::string& body, const std::string& trans_type,
            const std::string& key = global::image_trans_subscription_key, const std::string& query_tail = "&detectOrientation=true")
{
    Answer out;
    net::io_context ioc;
    // The request runs in a coroutine on a private io_context, so each call is a complete blocking
    // round trip.
    net::spawn(ioc, [&](net::yield_context yield) {
        Http_client client(ioc, yield, 20);
        // The target is the image path plus trans_type, followed by query_tail as given, so tests
        // can drop the orientation flag. The 11 selects HTTP/1.1.
        Http_client::Request request{http::verb::post, global::image_trans_path + "?trans_type=" + trans_type + query_tail, 11};
        request.set(http::field::host, service.host());
        request.set(http::field::content_type, "application/octet-stream");
        request.set("subscription-key", key);
        request.body() = body;
        request.prepare_payload();
        Http_client::Response response;
        // The request goes over TLS to the service's TLS port. A transport failure lands in
        // out.ec, and status and body are still copied, staying empty or zero.
        client.https_request(service.host(), service.tls_port(), request, response, out.ec);
        out.status = response.result_int();
        out.body = response.body();
    });
    // This returns once the coroutine has finished, so out is complete when the body is parsed
    // below.
    ioc.run();
    // parsed is false when the body is not an OCR_trans_result_list, for example an error page.
    out.parsed = out.list.ParseFromString(out.body);
    return out;
}

// The request body is an Image_info holding one picture, the wanted answer format (PNG by default)
// and the app name, serialized as protobuf.
std::string image_info(const std::string& picture, const std::string& format = "png")
{
    Image_info info;
    info.add_images(picture);
    info.set_result_image_format(format);
    info.set_app_name(global::app_name);
    return info.SerializeAsString();
}

// White, with one English and one Chinese line in black, as a screen would show them.
QImage two_language_picture()
{
    return text_picture(QSize(900, 200), {QStringLiteral("Hello subtitle world"), QStringLiteral("字幕会跟随电脑播放")}, 40, 70, 80);
}

// One recognized text with its translation. The box is its region's, so several texts of one
// region share the same box.
struct Line {
    std::string text;
    std::string trans;
    QRect box;
};

// Regions and their text results are flattened in answer order. A result with no regions gives an
// empty list.
std::vector<Line> lines_of(const OCR_trans_result& result)
{
    std::vector<Line> out;
    for (const auto& region : result.regions())
        for (const auto& t : region.text_results())
            out.push_back({t.text(), t.trans(), QRect(region.x(), region.y(), int(region.width()), int(region.height()))});
    return out;
}

// The first line whose text matches exactly is returned, or nullptr when none does.
const Line* find_line(const std::vector<Line>& lines, const std::string& text)
{
    for (const Line& l : lines)
        if (l.text == text)
            return &l;
    return nullptr;
}

TEST(Image_service, reads_both_languages_and_paints_the_translations_over_them)
{
    Local_service service;
    const QImage sent = two_language_picture();

    // Chinese source: Chinese and Latin letters are read.
    const Answer zh = post(service, image_info(encoded(sent, "PNG").toStdString()), "zh2en");
    ASSERT_FALSE(zh.ec) << zh.ec.message();
    ASSERT_TRUE(zh.parsed);
    ASSERT_EQ(zh.list.rc(), 0) << zh.list.error();
    ASSERT_EQ(zh.list.ocr_trans_results_size(), 1);
    const OCR_trans_result& result = zh.list.ocr_trans_results(0);
    ASSERT_EQ(result.rc(), 0) << result.error();
    const auto lines = lines_of(result);
    const Line* chinese = find_line(lines, "字幕会跟随电脑播放");
    ASSERT_NE(chinese, nullptr) << "lines read: " << lines.size() << (lines.empty() ? "" : ", first " + lines[0].text);
    EXPECT_EQ(chinese->trans, "Subtitles follow what the computer plays");
    // The box must overlap the area where the Chinese line was drawn, so coordinates come back in
    // the sent picture's pixels.
    EXPECT_TRUE(chinese->box.intersects(QRect(20, 110, 400, 50))) << chinese->box.x() << "," << chinese->box.y();
    ASSERT_NE(find_line(lines, "Hello subtitle world"), nullptr);

    // The answer is the sent picture, in PNG, with the lines painted over.
    const QImage answered = QImage::fromData(QByteArray::fromStdString(result.image()), "PNG");
    ASSERT_FALSE(answered.isNull());
    EXPECT_EQ(answered.size(), sent.size());
    // Inside the Chinese line's box, the answered picture differs from the sent one, which shows
    // the translation was painted there.
    EXPECT_NE(answered.convertToFormat(QImage::Format_RGB32).copy(chinese->box), sent.copy(chinese->box));
    EXPECT_EQ(answered.pixel(880, 190), sent.pixel(880, 190));  // away from any text

    // English source, JPEG wanted: the English line is read and translated into Chinese.
    const Answer en = post(service, image_info(encoded(sent, "PNG").toStdString(), "jpg"), "en2zh");
    ASSERT_TRUE(en.parsed);
    ASSERT_EQ(en.list.ocr_trans_results_size(), 1);
    const auto en_lines = lines_of(en.list.ocr_trans_results(0));
    const Line* english = find_line(en_lines, "Hello subtitle world");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->trans, "你好，字幕世界");
    const std::string& jpeg = en.list.ocr_trans_results(0).image();
    ASSERT_GE(jpeg.size(), 2u);
    // 0xFF 0xD8 is the JPEG start-of-image marker, so the answer follows result_image_format and
    // not the sent PNG.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);

    // The record says what was sent, without the key.
    const auto records = service.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["route"], "image_trans");
    EXPECT_EQ(records[0]["headers"]["subscription-key"], "***");
    EXPECT_EQ(records[0]["credential"], "ok");
    EXPECT_EQ(records[0]["body"]["trans_type"], "zh2en");
    EXPECT_EQ(records[0]["body"]["app_name"], global::app_name);
    EXPECT_EQ(records[0]["body"]["result_image_format"], "png");
    EXPECT_EQ(records[0]["body"]["images"].size(), 1u);
    EXPECT_EQ(records[1]["body"]["result_image_format"], "jpg");
}

TEST(Image_service, a_line_the_translator_knows_reads_as_it_does_on_the_text_page)
{
    Local_service service;
    const QImage sent = text_picture(QSize(900, 120), {QStringLiteral("The weather is nice today.")}, 40, 70, 80);
    const Answer en = post(service, image_info(encoded(sent, "PNG").toStdString()), "en2zh");
    ASSERT_TRUE(en.parsed);
    ASSERT_EQ(en.list.ocr_trans_results_size(), 1);
    const auto lines = lines_of(en.list.ocr_trans_results(0));
    const Line* line = find_line(lines, "The weather is nice today.");
    ASSERT_NE(line, nullptr) << "lines read: " << lines.size() << (lines.empty() ? "" : ", first " + lines[0].text);
    EXPECT_EQ(line->trans, "今天天气很好。");
}

// One line of `text` at `pixel_size` in `ink` on `background`, as a screen shows it.
QImage one_line(const QString& text, int pixel_size, QColor background = Qt::white, QColor ink = Qt::black)
{
    // The picture is at least 200 pixels high, or four text heights. The baseline sits a third of
    // the text size below the middle, and the text starts at x = 20.
    const QSize size(800, std::max(200, pixel_size * 4));
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixel_size);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QPoint(20, size.height() / 2 + pixel_size / 3), text);
    return image;
}

TEST(Image_service, reads_chinese_and_english_screen_text_of_every_usual_size)
{
    Local_service service;
    struct Language {
        const char* trans_type;
        const char* text;
    };
    const Language languages[] = {{"zh2en", "今天天气很好。"}, {"en2zh", "The weather is nice today."}};
    for (const Language& language : languages) {
        // Sixteen requests are sent, two languages times eight sizes, each on a fresh one-line
        // picture.
        for (const int size : {12, 14, 16, 20, 24, 32, 40, 48}) {
            const QImage sent = one_line(QString::fromUtf8(language.text), size);
            const Answer a = post(service, image_info(encoded(sent, "PNG").toStdString()), language.trans_type);
            ASSERT_TRUE(a.parsed) << size;
            ASSERT_EQ(a.list.ocr_trans_results_size(), 1) << size;
            const OCR_trans_result& result = a.list.ocr_trans_results(0);
            const auto lines = lines_of(result);
            ASSERT_EQ(result.rc(), 0) << language.trans_type << " at " << size << " px: " << result.error();
            ASSERT_EQ(lines.size(), 1u) << language.trans_type << " at " << size << " px";
            EXPECT_EQ(lines[0].text, language.text) << language.trans_type << " at " << size << " px";
            // The box is the line's, in the sent picture's pixels.
            EXPECT_GE(lines[0].box.height(), size / 2) << size;
            EXPECT_LE(lines[0].box.height(), size * 3 / 2) << size;
            // The left edge must be within 4 pixels of where the text was drawn.
            EXPECT_NEAR(lines[0].box.left(), 20, 4) << size;
        }
    }
}

// The distance is the sum of absolute channel differences, from 0 for equal colours to 765 for
// black against white.
int colour_distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST(Image_service, a_translated_line_covers_its_box_in_the_box_colour_and_fills_it)
{
    Local_service service;
    struct Case {
        const char* name;
        QColor background, ink;
    };
    // Both polarities are tried, dark ink on a light background and light ink on a dark one, so
    // the painter must take both colours from the line itself.
    const Case cases[] = {
        {"dark on light", QColor(0xF3, 0xE9, 0xD2), QColor(0x8B, 0x1A, 0x1A)},
        {"light on dark", QColor(0x1E, 0x3A, 0x5F), QColor(0xF0, 0xF0, 0xF0)},
    };
    for (const Case& c : cases) {
        // "Thank you" becomes "谢谢": far shorter than the line it covers.
        const QImage sent = one_line(QStringLiteral("Thank you"), 40, c.background, c.ink);
        const Answer a = post(service, image_info(encoded(sent, "PNG").toStdString()), "en2zh");
        ASSERT_TRUE(a.parsed) << c.name;
        ASSERT_EQ(a.list.ocr_trans_results_size(), 1) << c.name;
        const auto lines = lines_of(a.list.ocr_trans_results(0));
        ASSERT_EQ(lines.size(), 1u) << c.name;
        ASSERT_EQ(lines[0].trans, "谢谢") << c.name;
        const QRect box = lines[0].box;
        const QImage answered = QImage::fromData(QByteArray::fromStdString(a.list.ocr_trans_results(0).image()), "PNG")
                                    .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(answered.size(), sent.size()) << c.name;

        // Where the translation's two characters end, the box is its background and nothing of
        // the source line shows through.
        int ink_top = box.bottom(), ink_bottom = box.top(), ink_right = box.left();
        int ghost = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = answered.pixel(x, y);
                // Anything more than 30 away from the background counts as ink.
                if (colour_distance(p, c.background.rgb()) > 30) {
                    // The short translation must fit in the box's left half, so any ink found in
                    // the right half is left over from the source line.
                    if (x < box.left() + box.width() / 2) {
                        ink_top = std::min(ink_top, y);
                        ink_bottom = std::max(ink_bottom, y);
                        ink_right = std::max(ink_right, x);
                    } else {
                        ++ghost;
                    }
                }
            }
        }
        EXPECT_EQ(ghost, 0) << c.name << ": pixels of the source line left in the box's right half";
        // The translation is written in the line's own ink colour, as large as the box allows.
        bool inked = false;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.left() + box.width() / 2; ++x)
                inked = inked || colour_distance(answered.pixel(x, y), c.ink.rgb()) < 40;
        EXPECT_TRUE(inked) << c.name;
        // The painted text must span at least three fifths of the box height; for a 50-pixel box
        // that is 30 rows.
        EXPECT_GE(ink_bottom - ink_top + 1, box.height() * 3 / 5) << c.name;
        EXPECT_LE(ink_right, box.left() + box.width() / 2) << c.name;
        // Around the box the picture is as it was.
        EXPECT_EQ(answered.pixel(box.right() + 10, box.center().y()), sent.pixel(box.right() + 10, box.center().y()))
            << c.name;
    }
}

TEST(Image_service, a_picture_without_text_gives_rc_2)
{
    Local_service service;
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(QColor(230, 240, 250));
    const Answer a = post(service, image_info(encoded(blank, "PNG").toStdString()), "en2zh");
    ASSERT_TRUE(a.parsed);
    // A blank picture is not a request error: the list's rc is 0 and only the single result
    // carries rc 2, with no image.
    EXPECT_EQ(a.list.rc(), 0);
    ASSERT_EQ(a.list.ocr_trans_results_size(), 1);
    EXPECT_EQ(a.list.ocr_trans_results(0).rc(), 2);
    EXPECT_TRUE(a.list.ocr_trans_results(0).image().empty());
}

TEST(Image_service, refuses_a_wrong_key_a_wrong_query_and_a_body_that_is_no_message)
{
    Local_service service;
    const std::string body = image_info(encoded(two_language_picture(), "PNG").toStdString());
    struct Case {
        const char* what;
        std::string body, trans_type, key, tail;
        int status, rc;
    } cases[] = {
        {"wrong key", body, "en2zh", "not-the-key", "&detectOrientation=true", 401, 401},
        {"unknown direction", body, "en2fr", global::image_trans_subscription_key, "&detectOrientation=true", 400, 400},
        {"no orientation flag", body, "en2zh", global::image_trans_subscription_key, "", 400, 400},
        {"JSON body", R"({"images":[]})", "en2zh", global::image_trans_subscription_key, "&detectOrientation=true", 400, 400},
    };
    for (const Case& c : cases) {
        const Answer a = post(service, c.body, c.trans_type, c.key, c.tail);
        ASSERT_FALSE(a.ec) << c.what;
        EXPECT_EQ(a.status, c.status) << c.what;
        ASSERT_TRUE(a.parsed) << c.what;
        EXPECT_EQ(a.list.rc(), c.rc) << c.what;
        EXPECT_FALSE(a.list.error().empty()) << c.what;
        EXPECT_EQ(a.list.ocr_trans_results_size(), 0) << c.what;
    }
    // Refused requests are recorded as well. The first record is the wrong-key case, marked
    // "refused".
    EXPECT_EQ(service.records()[0]["credential"], "refused");
}

TEST(Image_service, a_sent_picture_that_does_not_decode_is_a_result_error)
{
    Local_service service;
    // The body is still a valid Image_info, but the picture bytes do not decode.
    const Answer a = post(service, image_info("GIF89a but not really"), "en2zh");
    ASSERT_TRUE(a.parsed);
    ASSERT_EQ(a.list.ocr_trans_results_size(), 1);
    EXPECT_NE(a.list.ocr_trans_results(0).rc(), 0);
    // A nonzero rc other than 2 separates a decode failure from "no text found".
    EXPECT_NE(a.list.ocr_trans_results(0).rc(), 2);
    EXPECT_FALSE(a.list.ocr_trans_results(0).error().empty());
}

TEST(Image_service, scripted_answers_come_one_per_request)
{
    // Each scripted reply is used by one request, in order. The script list has six entries, and
    // only the sixth replaces the HTTP body and status, so the first five requests get the
    // scripted replies through a normal 200 exchange.
    Local_service service(nlohmann::json{
        {"image_trans",
         {{"replies",
           {{{"rc", 7}, {"error", "服务繁忙"}},
            {{"result_rc", 5}, {"result_error", "识别失败"}},
            {{"empty", true}},
            {{"undecodable_image", true}},
            {{"results", 2}}}}}},
        {"script",
         {{"image_trans",
           {nlohmann::json::object(), nlohmann::json::object(), nlohmann::json::object(), nlohmann::json::object(),
            nlohmann::json::object(), {{"body", "<html>502 Bad Gateway</html>"}, {"status", 502}}}}}}});
    const std::string body = image_info(encoded(two_language_picture(), "PNG").toStdString());

    const Answer list_error = post(service, body, "en2zh");
    EXPECT_EQ(list_error.list.rc(), 7);
    EXPECT_EQ(list_error.list.error(), "服务繁忙");

    const Answer result_error = post(service, body, "en2zh");
    ASSERT_EQ(result_error.list.ocr_trans_results_size(), 1);
    EXPECT_EQ(result_error.list.ocr_trans_results(0).rc(), 5);
    EXPECT_EQ(result_error.list.ocr_trans_results(0).error(), "识别失败");

    const Answer empty = post(service, body, "en2zh");
    EXPECT_EQ(empty.list.rc(), 0);
    EXPECT_EQ(empty.list.ocr_trans_results_size(), 0);

    const Answer undecodable = post(service, body, "en2zh");
    ASSERT_EQ(undecodable.list.ocr_trans_results_size(), 1);
    EXPECT_EQ(undecodable.list.ocr_trans_results(0).rc(), 0);
    // The result reports success, but its image bytes do not decode, while its regions are still
    // filled.
    EXPECT_TRUE(QImage::fromData(QByteArray::fromStdString(undecodable.list.ocr_trans_results(0).image())).isNull());
    EXPECT_FALSE(undecodable.list.ocr_trans_results(0).regions().empty());

    const Answer two = post(service, body, "en2zh");
    ASSERT_EQ(two.list.ocr_trans_results_size(), 2);
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(two.list.ocr_trans_results(0).image())).isNull());
    // rfind with position 0 is a prefix test: the second result's translation must start with that
    // marker.
    EXPECT_EQ(lines_of(two.list.ocr_trans_results(1))[0].trans.rfind("(ignored result 2)", 0), 0u);

    const Answer html = post(service, body, "en2zh");
    EXPECT_EQ(html.status, 502);
    // An HTML error body may or may not parse as protobuf, so the only requirement is that it
    // yields no results.
    EXPECT_FALSE(html.parsed && html.list.ocr_trans_results_size() > 0);

    // Used up: the next request is answered normally.
    const Answer normal = post(service, body, "en2zh");
    ASSERT_EQ(normal.list.ocr_trans_results_size(), 1);
    EXPECT_EQ(normal.list.ocr_trans_results(0).rc(), 0);
}

}  // namespace
