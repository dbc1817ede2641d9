#pragma once
// Image translation: one picture (a screen capture or a picture file) goes to the OCR and
// translation service as an Image_info message; the answer is kept here for the hub, which reads
// it after when_image_trans_return. The picture's bytes stay after a request, so a change of
// direction can send the same picture again without the hub handing it over. The text read from
// the picture, once the user has corrected it, is translated again here too, paragraph by
// paragraph, through the translator.
#include <QByteArray>
#include <QObject>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <mutex>
#include <string>
#include <vector>

class Jwt_authorization;
class OCR_trans_result_list;
class QImage;
class QString;

class Image_translation : public QObject {
    Q_OBJECT
public:
    Image_translation(boost::asio::io_context& ioc, Jwt_authorization& account, QObject* parent = nullptr);

    // GUI thread. A captured picture, sent as PNG.
    void spawn_trans_image(const QImage& image, const std::string& trans_type);
    // GUI thread. A picture file's bytes in `format` ("png" or "jpg"), which is also the format
    // asked for back. Empty `bytes` send the picture of the previous request again.
    void spawn_trans_image(const QByteArray& bytes, const std::string& trans_type, const std::string& format);
    void spawn_trans_image(QByteArray&& bytes, const std::string& trans_type, const std::string& format);

    // GUI thread.
    bool has_image_bytes_to_trans();
    // GUI thread, after when_image_trans_return(true, ...): the stored answer; false when it is
    // not an OCR_trans_result_list.
    bool parse_image_trans_result(OCR_trans_result_list& list);

    // GUI thread. The paragraphs of `text` (parts between empty lines) are translated in one
    // request; the result waits for get_trans_text_for_image.
    void spawn_translate_text_for_image(const QString& text, const std::string& trans_type);
    // GUI thread: swaps the translation out (each paragraph's followed by an empty line).
    void get_trans_text_for_image(QString& out);

signals:
    // `err` is empty on success, else the UTF-8 text of what failed (worker thread).
    void when_image_trans_return(bool ok, const QByteArray& err);
    void when_translate_text_for_image_return(bool ok, const QByteArray& err_bytes);
    // A re-translation found nobody logged in; no result signal follows it.
    void need_to_login();

private:
    void spawn_request(const std::string& trans_type);
    void do_trans_image(const std::string& trans_type, boost::asio::yield_context yield);
    void do_translate_text_for_image(const std::string& trans_type, boost::asio::yield_context yield);

    boost::asio::io_context& ioc_;
    Jwt_authorization& account_;

    std::mutex image_mutex_;
    // Guarded by image_mutex_.
    QByteArray image_bytes_;
    std::string image_format_;
    std::string response_body_;
    std::vector<std::string> paragraphs_;
    std::string trans_text_;
};
