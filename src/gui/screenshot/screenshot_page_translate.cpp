// Pictures in, results out: captures and files, the request, and what the answer shows.
#include "gui/screenshot/screenshot_page.h"

#include "core/files/dialog_folders.h"
#include "core/worker/audio_worker.h"
#include "gui/screenshot/big_view_of_image.h"
#include "core/screenshot/image_rules.h"
#include "vostel_ocr_trans.pb.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <initializer_list>

// Takes a picture from a screen capture or from an opened file, sends it to the worker for
// recognition and translation, and shows what comes back. begin_trans_image is the common path: it
// checks the size, builds the dimmed preview, locks the buttons, sets image_trans_in_flight_ and
// starts the worker. when_image_trans_return clears that flag and shows either the translated
// picture with its texts or an error. from_bytes_ and format_ record how the last picture was
// sent, so a change of translation type can send it again the same way. show_image_trans_err is
// the shared failure end: it clears the picture state, the texts and the result buttons.
void Screenshot_page::prepare_for_capture()
{
    disable_buttons_before_image_capture_or_translate();
    // The viewer and the expand button are put away while a capture runs; capture_canceled brings
    // the button back only if a result is still shown.
    big_view_->close();
    btn_show_big_image_->setEnabled(false);
    btn_show_big_image_->hide();
}

void Screenshot_page::capture_canceled()
{
    // A canceled capture leaves the earlier result in place, so its expand button comes back, but
    // it is visible only while the mouse is over the picture, as eventFilter would have left it.
    if (image_state_ == result_shown) {
        btn_show_big_image_->setEnabled(true);
        if (label_shot_image_->underMouse())
            btn_show_big_image_->show();
    }
    enable_buttons_after_image_capture_or_translate();
}

void Screenshot_page::capture_failed(const QString& message)
{
    show_image_trans_err(message);
    emit page_wanted();
}

void Screenshot_page::capture_completed(const QImage& image)
{
    // This unlocks what prepare_for_capture locked; begin_trans_image locks the buttons again if
    // it goes on, and leaves them unlocked when the picture is too small.
    enable_buttons_after_image_capture_or_translate();
    current_image_ = image;
    // A capture is sent as the QImage itself; the empty bytes and "png" only record how a type
    // change is to resend it.
    begin_trans_image(false, QByteArray(), "png");
}

void Screenshot_page::begin_trans_image(bool from_bytes, QByteArray&& bytes, const std::string& format)
{
    from_bytes_ = from_bytes;
    format_ = format;
    // The product is taken in 64 bits so that a very large width times height cannot overflow int.
    if (qint64(current_image_.width()) * current_image_.height() < k_min_image_pixels) {
        // from_bytes_ and format_ are already set, but nothing is sent and the buttons stay as
        // they are.
        show_image_trans_err(QStringLiteral("截取图片太小(像素少于2000), 请重新截取"));
        return;
    }
    untranslated_pixmap_ = QPixmap::fromImage(current_image_);
    // The dimmed copy is what draw_grayed_image_region paints while the request runs; the undimmed
    // pixmap is the one shown later by 查看原图.
    dimmed_image_ = halved_brightness(current_image_);

    emit page_wanted();
    draw_grayed_image_region();
    image_state_ = translating;
    btn_show_big_image_->hide();
    disable_buttons_before_image_capture_or_translate();
    // While this is set, changes of translation type are ignored until the answer comes.
    image_trans_in_flight_ = true;

    const std::string trans_type = current_trans_type();
    if (from_bytes)
        worker_->spawn_trans_image(std::move(bytes), trans_type, format);
    else
        worker_->spawn_trans_image(current_image_, trans_type);
}

void Screenshot_page::when_image_trans_return(bool ok, const QByteArray& err)
{
    image_trans_in_flight_ = false;

    OCR_trans_result_list list;
    // The result is parsed only when the request succeeded; image_trans_outcome turns ok, err, the
    // parse result and the format into either an error or the image, its bytes and the texts.
    const bool parsed = ok && worker_->parse_image_trans_result(list);
    Image_trans_outcome outcome = image_trans_outcome(ok, err, parsed, list, format_);
    if (!outcome.ok()) {
        show_image_trans_err(outcome.error);
        enable_buttons_after_image_capture_or_translate();
        return;
    }
    result_image_bytes_ = std::move(outcome.image_bytes);
    translated_pixmap_ = QPixmap::fromImage(outcome.image);
    // A new result always opens on the translated side, so the button offers the original.
    show_type_ = Image_show_type::translated;
    btn_image_show_type_->setText(QStringLiteral("  查看原图"));
    image_state_ = result_shown;
    update_image_region();
    big_view_->update_image_view(Image_show_type::translated, false);
    btn_show_big_image_->setEnabled(true);
    if (label_shot_image_->underMouse())
        btn_show_big_image_->show();
    update_image_text_to_editor(outcome.texts);
    enable_buttons_after_image_capture_or_translate();
}

// The unnamed bool parameter is not used.
void Screenshot_page::show_image_trans_err(const QString& msg, bool)
{
    label_shot_image_->setText(msg);
    image_state_ = nothing_shown;
    big_view_->close();
    btn_show_big_image_->hide();
    btn_show_big_image_->setEnabled(false);
    // Emptied texts make export report 没有翻译文本 and copying give only a line break.
    source_text_.clear();
    trans_text_.clear();
    show_editor_view(QString(), QStringLiteral("双语对照"));
    // Nothing is left to act on.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_image_show_type_, btn_save_image_, btn_edit_image_text_,
                                                       btn_copy_image_text_, btn_export_image_text_})
        w->setEnabled(false);
}

void Screenshot_page::show_image_trans_err_bytes(const QByteArray& err)
{
    show_image_trans_err(QStringLiteral("翻译图片失败: ") + QString::fromUtf8(err));
}

void Screenshot_page::combo_image_transtype_currentIndexChanged(int)
{
    if (image_trans_in_flight_)
        return;
    // A capture is resent only if one exists; a file's picture is resent with empty bytes only
    // while the worker reports it still holds bytes to translate.
    if (!from_bytes_) {
        if (!current_image_.isNull())
            begin_trans_image(false, QByteArray(), "png");
    } else if (worker_->has_image_bytes_to_trans()) {
        begin_trans_image(true, QByteArray(), format_);
    }
}

void Screenshot_page::btn_open_image_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开文件"), dialog_folder(File_kind::picture),
                                     QStringLiteral("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
    if (path.isEmpty())
        return;
    remember_dialog_folder(path);

    const QString load_failed = QStringLiteral("加载图片文件失败, 请检查文件");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        show_image_trans_err(load_failed);
        return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        show_image_trans_err(load_failed);
        return;
    }
    std::string format = upload_format(path);
    // The picture is read for what it is, whatever its name says.
    if (!current_image_.loadFromData(bytes)) {
        show_image_trans_err(load_failed);
        return;
    }
    // A side under 10 pixels is refused here, before begin_trans_image checks the total pixel
    // count.
    if (current_image_.width() < 10 || current_image_.height() < 10) {
        show_image_trans_err(QStringLiteral("图片的长或宽太小"));
        return;
    }
    // When the size to send differs, the picture is scaled without keeping its proportions and
    // re-encoded as PNG, so the bytes and the format match what is sent.
    const QSize size = upload_size(current_image_.size());
    if (size != current_image_.size()) {
        current_image_ = current_image_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        current_image_.save(&buffer, "PNG");
        format = "png";
    }
    begin_trans_image(true, std::move(bytes), format);
}
