#include "gui/hub/text_trans_page.h"

#include "core/worker/audio_worker.h"
#include "core/dict/dict_links.h"
#include "core/dict/dict_view.h"
#include "core/dict/trans_view.h"
#include "gui/hub/web_link.h"
#include "core/text/text_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

const char* const directions[] = {"en2zh", "zh2en", "ja2zh", "zh2ja"};
const char* const hint_text = "尝试勾选划词翻译, 一键开启划哪儿翻哪儿";
constexpr int result_width = 720;

}  // namespace

Text_trans_page::Text_trans_page(Audio_worker_thr* worker, const Widgets& widgets, QWidget* hub)
    : QObject(hub), worker_(worker), w_(widgets), hub_(hub)
{
    w_.title_row->hide();
    w_.soundmark->setTextFormat(Qt::RichText);

    connect(worker_, &Audio_worker_thr::when_translate_text_return, this, &Text_trans_page::when_translate_text_return,
            Qt::QueuedConnection);
    connect(worker_, &Audio_worker_thr::dict_audio_downloaded, this, &Text_trans_page::dict_audio_downloaded,
            Qt::QueuedConnection);
    connect(worker_, &Audio_worker_thr::enable_combo_transtype, this, &Text_trans_page::enable_combo_transtype);
    connect(w_.input, &QLineEdit::returnPressed, this, &Text_trans_page::trans_input_text);
    connect(w_.translate, &QPushButton::clicked, this, &Text_trans_page::trans_input_text);
    connect(w_.clear, &QPushButton::clicked, this, &Text_trans_page::clear_input_text_to_trans);
    connect(w_.display, &QLabel::linkActivated, this, &Text_trans_page::dict_link_activated);
    connect(w_.soundmark, &QLabel::linkActivated, this, &Text_trans_page::soundmark_link_activated);
    connect(w_.direction, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Text_trans_page::combo_transtype_currentIndexChanged);
}

std::string Text_trans_page::direction() const
{
    const int index = w_.direction->currentIndex();
    return index >= 0 && index < 4 ? directions[index] : directions[0];
}

void Text_trans_page::start_translation(const QString& source, int text_source)
{
    source_text_ = source;
    dict_status_ = dict_not_requested;
    dict_reply_ = nlohmann::json();
    w_.direction->setEnabled(false);
    worker_->spawn_translate_text(source_text_, direction(), text_source);
}

void Text_trans_page::start_selection_translation(const QString& selection)
{
    w_.input->clear();
    start_translation(selection, 0);
}

void Text_trans_page::read_selection(const QString& text, std::function<bool()> window_visible)
{
    reset_pron_icons();
    selection_window_visible_ = std::move(window_visible);
    request_audio(text.toStdString(), reading_selection);
}

void Text_trans_page::stop_selection_reading()
{
    emit selection_reading_active(false);
    if (reading_target_ == reading_selection)
        stop_player();
}

void Text_trans_page::trans_input_text()
{
    // A disabled combo means a request is in flight.
    if (w_.input->text().isEmpty() || !w_.direction->isEnabled())
        return;
    start_translation(w_.input->text());
}

void Text_trans_page::combo_transtype_currentIndexChanged(int)
{
    if (!w_.input->text().isEmpty())
        source_text_ = w_.input->text();
    if (!source_text_.isEmpty())
        start_translation(source_text_);
}

void Text_trans_page::enable_combo_transtype()
{
    w_.direction->setEnabled(true);
}

void Text_trans_page::clear_input_text_to_trans()
{
    w_.input->clear();
    show_plain(hint_text);
    w_.display->setMaximumWidth(10000);
    w_.title_row->hide();
}

void Text_trans_page::when_translate_text_return(bool ok, int text_source, const QByteArray& err)
{
    w_.direction->setEnabled(true);
    QString translation;
    std::string extra;
    nlohmann::json dict;
    worker_->get_trans_result(translation, dict_status_, dict, extra);
    if (dict_status_ == dict_ready)
        dict_reply_ = std::move(dict);
    w_.display->setMaximumWidth(result_width);

    if (text_source == 0) {
        emit selection_result(ok, QString::fromUtf8(err), translation);
        if (!ok)
            return;
    }
    // This page shows what the worker holds, whether or not the request succeeded.
    show_result(translation);
    hub_->repaint();
}

void Text_trans_page::show_result(const QString& translation)
{
    if (dict_status_ == dict_ready) {
        ++audio_request_counter_;
        example_index_ = -1;
        std::string html;
        std::string entry;
        if (build_dict_view(dict_reply_, html, entry, example_index_)) {
            entry_icon_active_ = false;
            render_soundmark();
            w_.entry->setText(QString::fromStdString(entry));
            show_rich(QString::fromStdString(html));
            w_.title_row->show();
        } else {
            w_.title_row->hide();
            show_plain("请求词典出错, 请重试");
        }
        return;
    }
    w_.title_row->hide();
    if (translation.isEmpty()) {
        show_plain("没有翻译结果");
        return;
    }
    QString html;
    build_trans_text_view(source_text_, translation, html);
    show_rich(html);
}

void Text_trans_page::show_plain(const QString& text)
{
    w_.display->setTextFormat(Qt::PlainText);
    w_.display->setAlignment(Qt::AlignCenter);
    w_.display->setText(text);
}

void Text_trans_page::show_rich(const QString& html)
{
    w_.display->setTextFormat(Qt::RichText);
    w_.display->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w_.display->setText(html);
}

void Text_trans_page::dict_link_activated(const QString& link)
{
    const std::string target = link.toStdString();
    if (const auto word = parse_dict_link(target)) {
        start_translation(QString::fromStdString(*word));
        return;
    }
    if (target.rfind("pron:", 0) == 0) {
        if (const auto pron = parse_pron_link(target)) {
            reset_pron_icons();
            example_index_ = pron->example;
            request_audio(pron->text, reading_example);
        }
        return;
    }
    // Anything else came with the service's reply: only web addresses are opened.
    open_web_link(link);
}

void Text_trans_page::soundmark_link_activated(const QString& link)
{
    reset_pron_icons();
    request_audio(UrlDecode(link.toStdString()), reading_headword);
}

void Text_trans_page::request_audio(const std::string& text, Reading_target target)
{
    reading_target_ = target;
    ++audio_request_counter_;
    worker_->spawn_request_audio_for_text(text, audio_request_counter_);
}

void Text_trans_page::reset_pron_icons()
{
    if (reading_target_ == reading_headword) {
        set_entry_pron_icon_to_inactive();
    } else if (reading_target_ == reading_example) {
        example_index_ = -1;
        update_dict_example_pron_icon();
    } else if (reading_target_ == reading_selection) {
        emit selection_reading_active(false);
    }
}

void Text_trans_page::set_entry_pron_icon_to_active()
{
    if (entry_icon_active_)
        return;
    entry_icon_active_ = true;
    render_soundmark();
}

void Text_trans_page::set_entry_pron_icon_to_inactive()
{
    if (!entry_icon_active_)
        return;
    entry_icon_active_ = false;
    render_soundmark();
}

void Text_trans_page::render_soundmark()
{
    std::string html;
    build_pron_html(dict_reply_, html, entry_icon_active_ ? pron_icon_active : pron_icon_idle);
    w_.soundmark->setText(QString::fromStdString(html));
}

void Text_trans_page::update_dict_example_pron_icon()
{
    std::string html;
    std::string entry;
    if (!build_dict_view(dict_reply_, html, entry, example_index_))
        return;
    show_rich(QString::fromStdString(html));
    w_.display->setMaximumWidth(result_width);
}

void Text_trans_page::dict_audio_downloaded(unsigned long audio_start_timestamp)
{
    // Audio of an earlier request, or of an earlier dictionary page, is not played.
    if (audio_start_timestamp != audio_request_counter_)
        return;
    if (reading_target_ == reading_headword) {
        set_entry_pron_icon_to_active();
    } else if (reading_target_ == reading_example) {
        update_dict_example_pron_icon();
    } else if (reading_target_ == reading_selection) {
        // Nobody would hear it for a window that is gone.
        if (!selection_window_visible_ || !selection_window_visible_())
            return;
        emit selection_reading_active(true);
    } else {
        return;
    }
    play_downloaded_audio();
}

void Text_trans_page::play_downloaded_audio()
{
    QMediaPlayer& p = player();
    p.stop();
    p.setMedia(QMediaContent());
    audio_buffer_.close();
    QByteArray mp3;
    worker_->get_dict_audio_for_text(mp3);
    audio_buffer_.setData(mp3);
    audio_buffer_.open(QIODevice::ReadOnly);
    // The name only tells the player that the bytes are MP3; nothing is written there.
    p.setMedia(QMediaContent(QUrl::fromLocalFile("/tmp/virtual_fname.mp3")), &audio_buffer_);
    p.play();
}

void Text_trans_page::dict_media_status_changed(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
        reset_pron_icons();
}

void Text_trans_page::stop_dict_reading_in_this_win()
{
    if (reading_target_ != reading_headword && reading_target_ != reading_example)
        return;
    reset_pron_icons();
    stop_player();
}

QMediaPlayer& Text_trans_page::player()
{
    // Made for the first reading: the media back end (Qt's GStreamer plugin, GStreamer and its
    // plugin registry) would cost every start of the program time and memory, and most runs
    // never read anything aloud.
    if (!player_) {
        player_ = std::make_unique<QMediaPlayer>();
        player_->setVolume(50);
        connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, &Text_trans_page::dict_media_status_changed);
    }
    return *player_;
}

void Text_trans_page::stop_player()
{
    if (player_)
        player_->stop();
}
