/*
 * Sends one picture to the OCR and translation service and translates again the text read from it,
 * each request as a coroutine on a fresh strand of the worker's event loop. The spawn_trans_image
 * overloads store the picture's bytes and format under image_mutex_, then spawn_request starts
 * do_trans_image, which copies them into an Image_info message, posts it over HTTPS and keeps the
 * raw answer for parse_image_trans_result. spawn_translate_text_for_image stores the text's
 * paragraphs for do_translate_text_for_image, whose joined translation waits for
 * get_trans_text_for_image. Every outcome is reported by a signal, and data crosses threads only
 * through the mutex-guarded fields.
 */
#include "core/worker/image_translation.h"

#include "core/errors/error_text.h"
#include "core/config/global_conf.h"
#include "core/net/http_client.h"
#include "core/worker/spawn_guarded.h"
#include "vostel_ocr_trans.pb.h"
#include "core/worker/translator_exchange.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <boost/asio/strand.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <stdexcept>
#include <easylogging++.h>

namespace net = boost::asio;
namespace http = boost::beast::http;

Image_translation::Image_translation(net::io_context& ioc, Jwt_authorization& account, QObject* parent)
    : QObject(parent), ioc_(ioc), account_(account)
{
}

void Image_translation::spawn_trans_image(const QImage& image, const std::string& trans_type)
{
    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        // Cleared before saving, so a capture that cannot be encoded is not sent as the previous
        // picture's bytes.
        image_bytes_.clear();
        QBuffer buffer(&image_bytes_);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        image_format_ = "png";
    }
    spawn_request(trans_type);
}

void Image_translation::spawn_trans_image(const QByteArray& bytes, const std::string& trans_type,
                                          const std::string& format)
{
    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        // Empty bytes keep the stored picture but still replace its format, so a resend must name
        // the format of the picture already held.
        if (!bytes.isEmpty())
            image_bytes_ = bytes;
        image_format_ = format;
    }
    spawn_request(trans_type);
}

void Image_translation::spawn_trans_image(QByteArray&& bytes, const std::string& trans_type, const std::string& format)
{
    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        // `bytes` is moved from only when it is not empty; an empty argument is left as it was.
        if (!bytes.isEmpty())
            image_bytes_ = std::move(bytes);
        image_format_ = format;
    }
    spawn_request(trans_type);
}

bool Image_translation::has_image_bytes_to_trans()
{
    std::lock_guard<std::mutex> lock(image_mutex_);
    return !image_bytes_.isEmpty();
}

bool Image_translation::parse_image_trans_result(OCR_trans_result_list& list)
{
    std::lock_guard<std::mutex> lock(image_mutex_);
    // The body is replaced only by a request that got an answer, so after a failed request this
    // parses the body of the last one that succeeded.
    return list.ParseFromString(response_body_);
}

void Image_translation::spawn_request(const std::string& trans_type)
{
    // Every request gets its own strand, so two requests can overlap; the one that finishes last
    // leaves its answer in response_body_.
    spawn_guarded(net::make_strand(ioc_), "do_trans_image",
                  [this, trans_type](net::yield_context yield) { do_trans_image(trans_type, yield); });
}

void Image_translation::do_trans_image(const std::string& trans_type, net::yield_context yield)
{
    // The message: the stored picture as the one image, the format it should come back in.
    Image_info info;
    info.set_app_name(global::app_name);
    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        if (image_bytes_.isEmpty()) {
            LOG(ERROR) << "image translation: no picture to send";
            emit when_image_trans_return(false, QByteArrayLiteral("未获取到图片数据"));
            return;
        }
        // The bytes are copied into the message while the lock is held, so a picture stored
        // meanwhile does not change this request.
        info.add_images(image_bytes_.constData(), static_cast<std::size_t>(image_bytes_.size()));
        info.set_result_image_format(image_format_);
    }

    char query[50];
    // The fixed parts take 35 characters and the terminator 1, so a trans_type longer than 14
    // characters is cut off by snprintf.
    std::snprintf(query, sizeof query, "?trans_type=%s&detectOrientation=true", trans_type.c_str());
    // 11 is HTTP/1.1 in Beast's version numbering.
    Http_client::Request request{http::verb::post, global::image_trans_path + query, 11};
    request.set(http::field::host, global::image_trans_host);
    request.set(http::field::content_type, "application/octet-stream");
    request.set("subscription-key", global::image_trans_subscription_key);
    request.body() = info.SerializeAsString();
    request.prepare_payload();

    // Whatever status comes back, the body is the answer; the hub decides what it means.
    boost::system::error_code ec;
    Http_client::Response response;
    Http_client client(ioc_, yield, 20);
    client.https_request(global::image_trans_host, global::image_trans_port, request, response, ec);
    if (ec) {
        const std::string text = error_detail(ec);
        LOG(ERROR) << "image translation: " << text;
        emit when_image_trans_return(false, QByteArray::fromStdString(text));
        return;
    }

    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        response_body_ = std::move(response.body());
    }
    emit when_image_trans_return(true, QByteArray());
}

void Image_translation::spawn_translate_text_for_image(const QString& text, const std::string& trans_type)
{
    // Paragraphs are separated by a line that is empty or holds only blanks.
    static const QRegularExpression paragraph_break(QStringLiteral("\n\\s*\n"));
    // For "a\n \nb\n\n\nc" the breaks match " \n \n" and "\n\n\n", giving a, b and c; empty pieces
    // from a leading or trailing break are dropped.
    const QStringList paragraphs = text.split(paragraph_break, Qt::SkipEmptyParts);
    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        paragraphs_.clear();
        for (const QString& p : paragraphs)
            paragraphs_.push_back(p.toStdString());
    }
    spawn_guarded(net::make_strand(ioc_), "do_translate_text_for_image",
                  [this, trans_type](net::yield_context yield) { do_translate_text_for_image(trans_type, yield); });
}

void Image_translation::get_trans_text_for_image(QString& out)
{
    std::lock_guard<std::mutex> lock(image_mutex_);
    out = QString::fromStdString(trans_text_);
    // Cleared on reading, so a second call before the next translation yields an empty string.
    trans_text_.clear();
}

void Image_translation::do_translate_text_for_image(const std::string& trans_type, net::yield_context yield)
{
    // The translator takes all paragraphs at once and answers with one translation each.
    nlohmann::json body = {{"trans_type", trans_type}, {"request_id", "a11111"}};
    {
        std::lock_guard<std::mutex> lock(image_mutex_);
        body["source"] = paragraphs_;
        // Cleared before sending, so a failed translation leaves no text from the previous round.
        trans_text_.clear();
    }
    const auto read = [this](const nlohmann::json& reply) {
        const nlohmann::json& target = reply.at("target");
        if (!target.is_array())
            throw std::invalid_argument("the translator's target is not a list of paragraphs");
        std::string text;
        for (const auto& paragraph : target)
            text += paragraph.get<std::string>() + "\n\n";
        std::lock_guard<std::mutex> lock(image_mutex_);
        trans_text_ = std::move(text);
    };
    const Translator_exchange exchange = exchange_with_translator(ioc_, account_, body, 20, read, yield);
    switch (exchange.end) {
    case Translator_exchange::End::answered:
        emit when_translate_text_for_image_return(true, QByteArray());
        break;
    // No result signal follows need_to_login, so the hub gets only this one signal for the
    // request.
    case Translator_exchange::End::need_login:
        emit need_to_login();
        break;
    case Translator_exchange::End::failed:
        LOG(ERROR) << "translate image text: " << exchange.error;
        emit when_translate_text_for_image_return(false, QByteArray::fromStdString(exchange.error));
        break;
    }
}
