#pragma once
// The hub's text page: translate typed text on Return or "翻译", show a dictionary page for a
// headword (title row with the pronunciation bar, senses, examples with speaker links) or the
// plain translation with the original below, follow the links in it, and read the headword and
// the examples aloud. The result can be selected and copied (its context menu, or the copy
// button beside the direction combo for the whole translation or the dictionary's senses), and
// every page shown is a step the back button (or Alt+Left) returns to. The direction combo
// doubles as the lock against a second request while one is in flight. The page drives the
// widgets of the hub's form and adds its two buttons beside the combo; the hub only creates it.
#include "core/dict/dict_request_status.h"

#include <QBuffer>
#include <QMediaPlayer>
#include <memory>
#include <optional>
#include <vector>
#include <QObject>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

class Audio_worker_thr;
class QComboBox;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QScrollArea;
class QWidget;

class Text_trans_page : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QLineEdit* input;            // input_text_to_trans_
        QPushButton* clear;          // btn_clear_input_text_to_trans_
        QPushButton* translate;      // btn_trans_input_text_
        QComboBox* direction;        // combo_transtype_: 英中, 中英, 日中, 中日
        QWidget* title_row;          // widget_dict_title_
        QLabel* entry;               // label_dict_entry_
        QLabel* soundmark;           // label_soundmark_
        QLabel* display;             // label_display_trans_
    };

    // What is being read aloud: one player for this page and the selection window.
    enum Reading_target { reading_none = 0, reading_headword = 1, reading_selection = 2, reading_example = 3 };

    Text_trans_page(Audio_worker_thr* worker, const Widgets& widgets, QWidget* hub);

    // The direction of the combo: "en2zh", "zh2en", "ja2zh" or "zh2ja".
    std::string direction() const;
    // Starts a translation of `source` for this page (text source 1) or the selection window (0).
    void start_translation(const QString& source, int text_source = 1);
    // A selection is translated for the selection window; the page's input is emptied.
    void start_selection_translation(const QString& selection);
    // The selection window's read button: `text` is read aloud, unless the window has been
    // hidden by the time the audio arrives (`window_visible` tells).
    void read_selection(const QString& text, std::function<bool()> window_visible);
    // The selection window was hidden: its reading stops.
    void stop_selection_reading();

    const QString& source_text() const { return source_text_; }
    // What the copy button puts on the clipboard: the translation, or for a dictionary page its
    // headword line and senses; empty when nothing is shown.
    QString copy_text() const;
    // How many pages the back button can return through.
    std::size_t back_steps() const { return back_steps_.size(); }
    Dict_request_status dict_status() const { return dict_status_; }
    const nlohmann::json& dict_reply() const { return dict_reply_; }
    Reading_target reading_target() const { return reading_target_; }
    int example_index() const { return example_index_; }
    bool entry_icon_active() const { return entry_icon_active_; }
    // The player of the readings, made on first use.
    QMediaPlayer& player();

signals:
    // A result for the selection window (text source 0); the page shows it too when `ok`.
    void selection_result(bool ok, const QString& err, const QString& translation);
    // The selection window's read button shows a reading in progress, or not.
    void selection_reading_active(bool active);

public slots:
    void trans_input_text();
    void clear_input_text_to_trans();
    void combo_transtype_currentIndexChanged(int index);
    void enable_combo_transtype();
    void when_translate_text_return(bool ok, int text_source, const QByteArray& err);
    void dict_link_activated(const QString& link);
    void soundmark_link_activated(const QString& link);
    void dict_audio_downloaded(unsigned long audio_start_timestamp);
    void dict_media_status_changed(QMediaPlayer::MediaStatus status);
    // When the hub closes: stop what this page is reading.
    void stop_dict_reading_in_this_win();
    // The copy button.
    void copy_result();
    // The back button and Alt+Left: the page shown before this one, as it was.
    void go_back();

private:
    // One page the result area showed: enough to show it again without asking the service.
    struct Shown_page {
        QString source;
        int direction = 0;
        QString translation;
        Dict_request_status dict_status = dict_not_requested;
        nlohmann::json dict_reply;
    };

    void add_buttons();
    void show_result_menu(const QPoint& at);
    void select_all_of_result();
    void show_page(const Shown_page& page);
    void update_buttons();
    void show_result(const QString& translation);
    void scroll_to_top();
    void show_plain(const QString& text);
    void show_rich(const QString& html);
    void request_audio(const std::string& text, Reading_target target);
    void reset_pron_icons();
    void set_entry_pron_icon_to_active();
    void set_entry_pron_icon_to_inactive();
    void render_soundmark();
    void update_dict_example_pron_icon();
    void play_downloaded_audio();
    void stop_player();

    Audio_worker_thr* worker_;
    Widgets w_;
    QWidget* hub_;

    QString source_text_;
    Dict_request_status dict_status_ = dict_not_requested;
    nlohmann::json dict_reply_;

    std::unique_ptr<QMediaPlayer> player_;
    QBuffer audio_buffer_;
    // Every pronunciation request and every new dictionary page takes the next number; only the
    // audio of the current number is played.
    unsigned long audio_request_counter_ = 0;
    Reading_target reading_target_ = reading_none;
    int example_index_ = -1;
    bool entry_icon_active_ = false;
    std::function<bool()> selection_window_visible_;

    QPushButton* copy_ = nullptr;
    QPushButton* back_ = nullptr;
    // The scroll area around the result, when it has one: each new page starts at its top.
    QScrollArea* result_scroll_ = nullptr;
    std::optional<Shown_page> current_page_;
    std::vector<Shown_page> back_steps_;
};
