// The image translation service: a POST whose body is an Image_info message (protobuf) with the
// picture, answered by an OCR_trans_result_list: the text really read from the picture line by
// line, each line's demo translation, and the picture with the translations painted over the
// lines, encoded as the request asks. The scenario can script list and result errors, an empty
// list, several results and an undecodable answered picture; a raw non-protobuf body and the
// transport faults are the route's ordinary script.
#include "../crypto.h"
#include "../router.h"
#include "demo_translation.h"
#include "image_ocr.h"
#include "image_render.h"
#include "json_reply.h"
#include "protocols.h"

#include "vostel_ocr_trans.pb.h"

#include <QByteArray>
#include <chrono>
#include <deque>
#include <memory>
#include <set>
#include <thread>

namespace service {

namespace {

const std::set<std::string> k_directions = {"en2zh", "zh2en", "ja2zh", "zh2ja"};

// The query's value of `name`; empty when it is missing.
std::string query_value(const std::string& target, const std::string& name)
{
    const std::size_t q = target.find('?');
    if (q == std::string::npos)
        return {};
    std::size_t at = q + 1;
    for (;;) {
        const std::size_t end = target.find('&', at);
        const std::string pair = target.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (pair.rfind(name + "=", 0) == 0)
            return pair.substr(name.size() + 1);
        if (end == std::string::npos)
            return {};
        at = end + 1;
    }
}

Reply protobuf_reply(const OCR_trans_result_list& list, int status, std::string credential, nlohmann::json summary)
{
    Reply reply;
    reply.status = status;
    reply.content_type = "application/octet-stream";
    list.SerializeToString(&reply.body);
    reply.credential = std::move(credential);
    reply.record_body = summary.dump();
    return reply;
}

// One scripted answer, used by one request.
struct Image_step {
    int list_rc = 0;
    std::string list_error;
    bool empty = false;
    int result_rc = 0;
    std::string result_error;
    bool undecodable_image = false;
    int results = 1;
};

Image_step parse_image_step(const nlohmann::json& j)
{
    Image_step s;
    s.list_rc = j.value("rc", 0);
    s.list_error = j.value("error", std::string());
    s.empty = j.value("empty", false);
    s.result_rc = j.value("result_rc", 0);
    s.result_error = j.value("result_error", std::string());
    s.undecodable_image = j.value("undecodable_image", false);
    s.results = j.value("results", 1);
    return s;
}

// Reads, translates and paints one picture.
void translate_picture(const std::string& bytes, const std::string& trans_type, const std::string& format,
                       OCR_trans_result& result, nlohmann::json& lines_record)
{
    const QImage picture = QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())));
    if (picture.isNull()) {
        result.set_rc(3);
        result.set_error("image decode failed");
        return;
    }
    std::vector<Ocr_line> lines;
    try {
        lines = recognise_lines(picture, ocr_languages(trans_type));
    } catch (const std::exception& e) {
        result.set_rc(5);
        result.set_error(e.what());
        return;
    }
    if (lines.empty()) {
        result.set_rc(2);
        result.set_error("no text found");
        return;
    }
    std::vector<Painted_line> painted;
    for (const Ocr_line& line : lines) {
        const std::string trans = demo_translate(line.text, trans_type);
        auto* region = result.add_regions();
        region->set_x(line.box.x());
        region->set_y(line.box.y());
        region->set_width(static_cast<unsigned>(line.box.width()));
        region->set_height(static_cast<unsigned>(line.box.height()));
        auto* text = region->add_text_results();
        text->set_text(line.text);
        text->set_trans(trans);
        painted.push_back({line.box, trans});
        lines_record.push_back({{"text", line.text}, {"trans", trans}});
    }
    std::string encoded;
    if (!encode_picture(paint_translations(picture, painted), format, encoded)) {
        result.Clear();
        result.set_rc(4);
        result.set_error("unsupported result_image_format \"" + format + "\"");
        return;
    }
    result.set_image(encoded);
    result.set_language(trans_type.substr(0, 2));
}

}  // namespace

void add_image_trans_routes(Router& router, Scenario& scenario)
{
    const nlohmann::json config = scenario.get<nlohmann::json>("image_trans", nlohmann::json::object());
    auto steps = std::make_shared<std::deque<Image_step>>();
    if (config.is_object() && config.contains("replies"))
        for (const auto& j : config.at("replies"))
            steps->push_back(parse_image_step(j));

    router.add("image_trans", "POST", "/ocr/ocr_translate", [&scenario, steps](const Request& request) {
        OCR_trans_result_list list;
        // When the whole request was here, on the machine's monotonic clock (for benchmarks).
        const long long received_mono_ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        nlohmann::json summary = {{"received_mono_ns", received_mono_ns},
                                  {"trans_type", query_value(request.target, "trans_type")},
                                  {"detectOrientation", query_value(request.target, "detectOrientation")}};

        const std::string credential =
            check_credential(scenario, "image_trans_subscription_key", request.header("subscription-key"));
        if (credential == "refused") {
            list.set_rc(401);
            list.set_error("invalid subscription-key");
            return protobuf_reply(list, 401, credential, summary);
        }
        const std::string trans_type = summary["trans_type"];
        if (!k_directions.count(trans_type) || summary["detectOrientation"] != "true") {
            list.set_rc(400);
            list.set_error("invalid query: trans_type and detectOrientation=true are required");
            return protobuf_reply(list, 400, credential, summary);
        }
        Image_info info;
        if (!info.ParseFromString(request.body)) {
            list.set_rc(400);
            list.set_error("the body is not an Image_info message");
            return protobuf_reply(list, 400, credential, summary);
        }
        summary["result_image_format"] = info.result_image_format();
        summary["app_name"] = info.app_name();
        summary["images"] = nlohmann::json::array();
        for (const std::string& image : info.images())
            summary["images"].push_back({{"bytes", image.size()}, {"sha256", sha256_hex(image)}});

        Image_step step;
        if (!steps->empty()) {
            step = steps->front();
            steps->pop_front();
        }
        if (step.list_rc != 0) {
            list.set_rc(step.list_rc);
            list.set_error(step.list_error);
            return protobuf_reply(list, 200, credential, summary);
        }
        if (step.empty)
            return protobuf_reply(list, 200, credential, summary);

        summary["lines"] = nlohmann::json::array();
        for (const std::string& image : info.images()) {
            OCR_trans_result* result = list.add_ocr_trans_results();
            if (step.result_rc != 0) {
                result->set_rc(step.result_rc);
                result->set_error(step.result_error);
                continue;
            }
            // The recogniser needs far more stack than the connection's coroutine has: it runs on
            // a thread of its own while the service waits (it answers one request at a time).
            std::thread reader([&] {
                translate_picture(image, trans_type, info.result_image_format(), *result, summary["lines"]);
            });
            reader.join();
            if (step.undecodable_image && result->rc() == 0)
                result->set_image("this is not a picture");
        }
        // Further results after the first, which clients are expected to ignore: each says so.
        for (int extra = 1; extra < step.results && list.ocr_trans_results_size() > 0; ++extra) {
            OCR_trans_result copy = list.ocr_trans_results(0);
            for (auto& region : *copy.mutable_regions())
                for (auto& text : *region.mutable_text_results())
                    text.set_trans("(ignored result " + std::to_string(extra + 1) + ") " + text.trans());
            copy.set_image("ignored result");
            *list.add_ocr_trans_results() = copy;
        }
        return protobuf_reply(list, 200, credential, summary);
    });
}

}  // namespace service
