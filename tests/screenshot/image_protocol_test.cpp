// The image translation through the worker against the local service: what goes on the wire,
// and what the page is told for every kind of answer (each message of the hub's result
// handling), with the first of several results shown and the stored picture sent again.
#include "core/worker/audio_worker.h"
#include "core/config/global_conf.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "core/screenshot/image_trans_reply.h"
#include "screenshot_test_support.h"
#include "vostel_ocr_trans.pb.h"
#include "wait_for.h"

#include <gtest/gtest.h>

// Failing checks print texts, not their bytes.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {

struct Returned {
    bool ok = false;
    QByteArray err;
};

// A worker on its own thread beside a local service; the hub's reading of each answer is
// image_trans_outcome, given what the worker signalled and stored.
class Image_rig {
public:
    explicit Image_rig(const nlohmann::json& scenario = nlohmann::json::object())
        : service(scenario), worker(std::make_shared<platform::Fake_audio_system>())
    {
        QObject::connect(&worker, &Audio_worker_thr::when_image_trans_return, &receiver,
                         [this](bool ok, const QByteArray& err) { returned.push_back({ok, err}); },
                         Qt::QueuedConnection);
        worker.start();
    }

    // Waits for the next result signal and reads it as the hub does.
    Image_trans_outcome next_outcome(const std::string& format = "png")
    {
        const std::size_t seen = taken;
        EXPECT_TRUE(wait_for([&] { return returned.size() > seen; }, 25000));
        if (returned.size() <= seen)
            return {};
        const Returned r = returned[taken++];
        OCR_trans_result_list list;
        const bool parsed = r.ok && worker.parse_image_trans_result(list);
        return image_trans_outcome(r.ok, r.err, parsed, list, format);
    }

    std::vector<nlohmann::json> requests() const { return requests_of(service.records(), "image_trans"); }

    Local_service service;
    Audio_worker_thr worker;
    QObject receiver;
    std::vector<Returned> returned;
    std::size_t taken = 0;
};

TEST(Image_protocol, a_captured_picture_goes_up_as_png_and_comes_back_translated)
{
    Image_rig rig;
    const QImage picture = text_picture(QSize(700, 120), {QStringLiteral("Hello subtitle world")}, 36, 70);
    rig.worker.spawn_trans_image(picture, "en2zh");
    const Image_trans_outcome out = rig.next_outcome();
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.image.size(), picture.size());
    EXPECT_TRUE(out.image_bytes.startsWith("\x89PNG"));
    EXPECT_EQ(out.texts.source, QStringLiteral("Hello subtitle world\n\n"));
    EXPECT_EQ(out.texts.translation, QStringLiteral("你好，字幕世界\n\n"));
    EXPECT_TRUE(rig.worker.has_image_bytes_to_trans());

    const auto requests = rig.requests();
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json& r = requests[0];
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["target"], "/ocr/ocr_translate?trans_type=en2zh&detectOrientation=true");
    EXPECT_EQ(r["headers"]["host"], global::image_trans_host);
    EXPECT_EQ(r["headers"]["content-type"], "application/octet-stream");
    EXPECT_EQ(r["credential"], "ok");
    EXPECT_EQ(r["body"]["app_name"], global::app_name);
    EXPECT_EQ(r["body"]["result_image_format"], "png");
    ASSERT_EQ(r["body"]["images"].size(), 1u);
    EXPECT_EQ(r["body"]["images"][0]["sha256"], sha256_hex(encoded(picture, "PNG")));
}

TEST(Image_protocol, the_query_carries_each_direction_then_the_orientation_flag)
{
    Image_rig rig;
    const QByteArray png = encoded(text_picture(QSize(700, 120), {QStringLiteral("早上好")}, 36, 70), "PNG");
    for (const char* direction : {"zh2ja", "zh2en", "ja2zh", "en2zh"}) {
        rig.worker.spawn_trans_image(png, direction, "png");
        rig.next_outcome();
    }
    const auto requests = rig.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0]["target"], "/ocr/ocr_translate?trans_type=zh2ja&detectOrientation=true");
    EXPECT_EQ(requests[1]["target"], "/ocr/ocr_translate?trans_type=zh2en&detectOrientation=true");
    EXPECT_EQ(requests[2]["target"], "/ocr/ocr_translate?trans_type=ja2zh&detectOrientation=true");
    EXPECT_EQ(requests[3]["target"], "/ocr/ocr_translate?trans_type=en2zh&detectOrientation=true");
}

TEST(Image_protocol, a_direction_change_sends_the_stored_bytes_again)
{
    Image_rig rig;
    // A JPEG file's own bytes; the answer is asked for as "jpg".
    const QByteArray file = encoded(text_picture(QSize(700, 120), {QStringLiteral("Good morning")}, 36, 70), "JPG");
    QByteArray moved = file;
    rig.worker.spawn_trans_image(std::move(moved), "en2zh", "jpg");
    const Image_trans_outcome first = rig.next_outcome("jpg");
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_TRUE(first.image_bytes.startsWith("\xFF\xD8"));

    // What a direction change does: no bytes, the format as before.
    rig.worker.spawn_trans_image(QByteArray(), "zh2en", "jpg");
    rig.next_outcome("jpg");
    const auto requests = rig.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["body"]["images"][0]["sha256"], sha256_hex(file));
    EXPECT_EQ(requests[1]["body"]["images"][0]["sha256"], sha256_hex(file));
    EXPECT_EQ(requests[1]["body"]["result_image_format"], "jpg");
    EXPECT_EQ(requests[1]["body"]["trans_type"], "zh2en");
}

TEST(Image_protocol, without_any_picture_nothing_is_sent)
{
    Image_rig rig;
    EXPECT_FALSE(rig.worker.has_image_bytes_to_trans());
    rig.worker.spawn_trans_image(QByteArray(), "en2zh", "png");
    const Image_trans_outcome out = rig.next_outcome();
    EXPECT_EQ(out.error, QStringLiteral("翻译图片失败: 未获取到图片数据"));
    EXPECT_TRUE(rig.requests().empty());
}

TEST(Image_protocol, every_kind_of_answer_gives_its_message)
{
    // One request per step, in order: the answer the service gives and what the page shows.
    Image_rig rig(nlohmann::json{
        {"image_trans",
         {{"replies",
           // The transport failure (1) reaches the handler; the HTML page (2) replaces it.
           {nlohmann::json::object(),                        // 1
            {{"rc", 7}, {"error", "服务繁忙"}},               // 3
            {{"empty", true}},                               // 4
            {{"result_rc", 5}, {"result_error", "识别失败"}}, // 5
            {{"undecodable_image", true}},                   // 6
            {{"results", 2}}}}}},                            // 7
        {"script",
         {{"image_trans",
           {{{"delivery", "close"}},
            {{"body", "<html><body>502 Bad Gateway</body></html>"}, {"status", 502}}}}}}});
    const QByteArray picture = encoded(text_picture(QSize(700, 120), {QStringLiteral("Thank you")}, 36, 70), "PNG");
    const auto send = [&] {
        rig.worker.spawn_trans_image(picture, "en2zh", "png");
        return rig.next_outcome();
    };

    const Image_trans_outcome transport = send();
    EXPECT_TRUE(transport.error.startsWith(QStringLiteral("翻译图片失败: "))) << transport.error.toStdString();
    EXPECT_GT(transport.error.size(), QStringLiteral("翻译图片失败: ").size());
    EXPECT_EQ(send().error, QStringLiteral("图片翻译错误, error when ParseFromString"));
    EXPECT_EQ(send().error, QStringLiteral("图片翻译错误, 服务繁忙"));
    EXPECT_EQ(send().error, QStringLiteral("图片翻译错误, 无有效结果"));
    EXPECT_EQ(send().error, QStringLiteral("图片翻译错误, 识别失败"));
    EXPECT_EQ(send().error, QStringLiteral("加载结果图片错误"));

    // Two results: the first one is shown, its picture included.
    const Image_trans_outcome two = send();
    ASSERT_TRUE(two.ok()) << two.error.toStdString();
    EXPECT_FALSE(two.image.isNull());
    EXPECT_EQ(two.texts.translation, QStringLiteral("谢谢\n\n"));

    // A picture without any text.
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    rig.worker.spawn_trans_image(blank, "en2zh");
    EXPECT_EQ(rig.next_outcome().error, QStringLiteral("没有在图片中检测到文字"));
}

}  // namespace
