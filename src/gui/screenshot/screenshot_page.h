#pragma once
// The hub's screenshot translation page: a picture comes in from a screen capture or a file, is
// sent for translation (dimmed with "翻译中" meanwhile), and the returned picture is shown with
// the recognised text and its translation beside it. The text can be corrected and translated
// again paragraph by paragraph, copied and exported; the picture can be viewed large and saved.
#include "core/screenshot/image_show_type.h"
#include "core/screenshot/image_trans_reply.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>

class Audio_worker_thr;
class Big_view_of_image;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

class Screenshot_page : public QWidget {
    Q_OBJECT
public:
    // The page's state between a picture and its result.
    enum Image_state { nothing_shown = 0, translating = 1, result_shown = 2 };

    explicit Screenshot_page(Audio_worker_thr* worker, QWidget* parent = nullptr);
    ~Screenshot_page() override;

    // A capture is about to hide the windows: the controls are locked, the large viewer closes
    // and the expand button goes.
    void prepare_for_capture();
    // The capture was cancelled: what was on display is usable again.
    void capture_canceled();
    // The capture's picture becomes the current one and is sent (as PNG).
    void capture_completed(const QImage& image);
    // No picture of the screen could be taken: `message` says why, where the picture would be.
    void capture_failed(const QString& message);

    // Sends the current picture: a file's bytes in `format` when `from_bytes` (empty bytes send
    // the worker's stored ones again), else the current image as PNG.
    void begin_trans_image(bool from_bytes, QByteArray&& bytes, const std::string& format);

    bool is_image_translation_in_flight() const { return image_trans_in_flight_; }
    bool is_text_translation_in_flight() const { return text_trans_in_flight_; }
    Image_state image_state() const { return image_state_; }
    Image_show_type show_type() const { return show_type_; }
    const QString& source_text() const { return source_text_; }
    const QString& translation_text() const { return trans_text_; }
    // The returned picture exactly as received.
    const QByteArray& result_image_bytes() const { return result_image_bytes_; }
    Big_view_of_image* big_view() const { return big_view_; }

    void disable_buttons_before_image_capture_or_translate();
    void enable_buttons_after_image_capture_or_translate();
    void disable_buttons_before_image_text_translate();
    void enable_buttons_after_image_text_translate();

signals:
    // The capture button; the hub runs the capture.
    void screen_capture_requested();
    // A translation starts: the hub brings this page to the front.
    void page_wanted();

public slots:
    void btn_open_image_clicked();
    void combo_image_transtype_currentIndexChanged(int index);
    void draw_grayed_image_region();
    void update_image_region();
    void btn_image_show_type_clicked();
    void btn_show_big_image_clicked();
    void when_image_trans_return(bool ok, const QByteArray& err);
    void update_image_text_to_editor(const Image_texts& texts);
    // The flag is not used; the message replaces whatever the page showed.
    void show_image_trans_err(const QString& msg, bool = false);
    void show_image_trans_err_bytes(const QByteArray& err);
    void toggle_image_text_edit();
    void when_translate_text_for_image_return(bool ok, const QByteArray& err);
    void copy_image_text_to_clipboard();
    void export_image_text();
    void save_image();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_widgets();
    void connect_widgets();
    void place_expand_button();
    void redraw_picture();
    void show_editor_view(const QString& text, const QString& placeholder);
    void reset_edit_button();
    // The worker asked for a login instead of answering a re-translation.
    void text_translation_needs_login();
    std::string current_trans_type() const;
    // Asks before `path`, which exists, is replaced; false when the user keeps it.
    bool confirm_replace(const QString& title, const QString& path);

    Audio_worker_thr* worker_;

    QPushButton* btn_screen_capture_ = nullptr;
    QPushButton* btn_open_image_ = nullptr;
    QComboBox* combo_image_transtype_ = nullptr;
    QWidget* widget_for_image_show_ = nullptr;
    QLabel* label_shot_image_ = nullptr;
    QPushButton* btn_image_show_type_ = nullptr;
    QPushButton* btn_save_image_ = nullptr;
    QTextEdit* img_text_editor_ = nullptr;
    QPushButton* btn_edit_image_text_ = nullptr;
    QPushButton* btn_copy_image_text_ = nullptr;
    QPushButton* btn_export_image_text_ = nullptr;
    QPushButton* btn_show_big_image_ = nullptr;
    QIcon edit_icon_;
    QIcon done_icon_;
    Big_view_of_image* big_view_ = nullptr;

    QImage current_image_;
    QPixmap untranslated_pixmap_;
    QImage dimmed_image_;
    QPixmap translated_pixmap_;
    QByteArray result_image_bytes_;
    std::string format_ = "png";
    bool from_bytes_ = false;
    Image_state image_state_ = nothing_shown;
    Image_show_type show_type_ = Image_show_type::translated;
    QString source_text_;
    QString trans_text_;
    bool image_trans_in_flight_ = false;
    bool text_trans_in_flight_ = false;
};
