/*
 * Runs the hub's text-translation page over widgets it is handed: it sends typed, clicked or
 * selected text to the worker and shows the returned translation or dictionary entry.
 * start_translation disables the direction combo, and when_translate_text_return enables it again;
 * the combo's enabled state is therefore the page's "request in flight" flag, read by the back
 * button, the input and go_back. Each result becomes current_page_, and the page it replaces is
 * pushed onto back_steps_ for go_back. Pronunciation audio is requested with a rising counter and
 * played only when the reply carries the latest value; reading_target_ says which icon or window
 * the sound belongs to.
 */
#include "gui/hub/text_trans_page.h"

#include "core/worker/audio_worker.h"
#include "core/dict/dict_links.h"
#include "core/dict/dict_plain_text.h"
#include "core/dict/dict_view.h"
#include "core/dict/trans_view.h"
#include "gui/hub/web_link.h"
#include "core/text/text_helpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>

namespace {

// Ordered as the direction combo's items; direction() maps the combo's index into this table.
const char* const directions[] = {"en2zh", "zh2en", "ja2zh", "zh2ja"};
const char* const hint_text = "尝试勾选划词翻译, 一键开启划哪儿翻哪儿";
// Maximum width of the result label while a result is shown; the cleared page widens it so its
// centred hint is not held to this width.
constexpr int result_width = 720;
// Enough to walk back through a session of lookups without keeping every page ever seen.
constexpr std::size_t max_back_steps = 100;

const char* const button_style =
    "QPushButton { border: 1px solid #00B977; border-radius: 4px; padding: 2px 12px; color: #00B977; "
    "font-size: 10.5pt; background-color: white; }\n"
    "QPushButton:disabled { color: #99E3C9; border-color: #99E3C9; }";

// The box layout that holds `widget` directly, searched from `layout` down.
QBoxLayout* layout_holding(QLayout* layout, QWidget* widget)
{
    // A depth-first search through nested layouts; if the widget's holder is not a box layout the
    // cast yields null and the search stops there.
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = layout_holding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

QScrollArea* scroll_area_around(QWidget* widget)
{
    // The nearest enclosing scroll area; with none, scroll_to_top does nothing.
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

// A label's selection as text for other programs: its paragraph breaks and the pages' spacing
// characters become ordinary ones.
QString plain(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

}  // namespace

Text_trans_page::Text_trans_page(Audio_worker_thr* worker, const Widgets& widgets, QWidget* hub)
    : QObject(hub), worker_(worker), w_(widgets), hub_(hub)
{
    // The title row carries a dictionary entry's headword and pronunciation, so it stays hidden
    // until an entry is shown.
    w_.title_row->hide();
    w_.soundmark->setTextFormat(Qt::RichText);
    // The result can be selected with the mouse; its links still work.
    w_.display->setTextInteractionFlags(Qt::TextBrowserInteraction);
    w_.display->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w_.display, &QLabel::customContextMenuRequested, this, &Text_trans_page::show_result_menu);
    result_scroll_ = scroll_area_around(w_.display);
    add_buttons();

    // Queued, so the worker's replies are handled by this object's thread's event loop rather than
    // inside the emitting call.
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

void Text_trans_page::add_buttons()
{
    // The new buttons share the direction combo's parent and row; inserting both before the
    // combo's old index gives the order back, copy, combo.
    QWidget* owner = w_.direction->parentWidget();
    const auto make = [owner](const char* name, const char* text, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(text), owner);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        b->setStyleSheet(QString::fromUtf8(button_style));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumSize(60, 30);
        // Every button starts disabled; update_buttons enables each when there is something to
        // copy or go back to.
        b->setEnabled(false);
        return b;
    };
    back_ = make("btn_back_trans_", "返回", "返回上一页 (Alt+←)");
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    copy_ = make("btn_copy_trans_", "复制", "复制译文");
    // If no box layout holds the combo, the buttons are created and connected but never placed in
    // a row.
    if (QBoxLayout* row = owner ? layout_holding(owner->layout(), w_.direction) : nullptr) {
        const int at = row->indexOf(w_.direction);
        row->insertWidget(at, back_);
        row->insertWidget(at + 1, copy_);
    }
    connect(back_, &QPushButton::clicked, this, &Text_trans_page::go_back);
    connect(copy_, &QPushButton::clicked, this, &Text_trans_page::copy_result);
}

void Text_trans_page::update_buttons()
{
    copy_->setEnabled(!copy_text().isEmpty());
    // A page that arrives while going back would land on top of the one gone back to.
    back_->setEnabled(!back_steps_.empty() && w_.direction->isEnabled());
}

QString Text_trans_page::copy_text() const
{
    // Without a current page there is nothing to copy. A ready dictionary entry gives its senses
    // as plain text, and the raw translation is used when those come out empty.
    if (!current_page_)
        return {};
    if (current_page_->dict_status == dict_ready) {
        const QString senses = QString::fromStdString(dict_plain_text(current_page_->dict_reply));
        if (!senses.isEmpty())
            return senses;
    }
    return current_page_->translation;
}

void Text_trans_page::copy_result()
{
    const QString text = copy_text();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void Text_trans_page::show_result_menu(const QPoint& at)
{
    QMenu menu(w_.display);
    QAction* copy = menu.addAction(QStringLiteral("复制"));
    copy->setObjectName(QStringLiteral("copy_selection"));
    copy->setShortcut(QKeySequence::Copy);
    // Copy is offered only with a mouse selection; Select all is always enabled.
    copy->setEnabled(w_.display->hasSelectedText());
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(plain(w_.display->selectedText())); });
    QAction* all = menu.addAction(QStringLiteral("全选"));
    all->setObjectName(QStringLiteral("select_all"));
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, this, &Text_trans_page::select_all_of_result);
    menu.exec(w_.display->mapToGlobal(at));
}

void Text_trans_page::select_all_of_result()
{
    // For plain text the selection length is the string's length; rich text is measured on the
    // laid-out document instead.
    int length = w_.display->text().size();
    if (w_.display->textFormat() == Qt::RichText) {
        // Selection positions count the characters of the laid-out page, not of its markup.
        QTextDocument document;
        document.setHtml(w_.display->text());
        // characterCount includes the document's closing paragraph separator, hence the one
        // subtracted.
        length = document.characterCount() - 1;
    }
    w_.display->setSelection(0, length);
}

void Text_trans_page::go_back()
{
    // Refused while a request is in flight, so a late reply cannot land on top of the page gone
    // back to.
    if (back_steps_.empty() || !w_.direction->isEnabled())
        return;
    // The current page is overwritten, not pushed: going back drops the page being left, so there
    // is no forward step.
    current_page_ = std::move(back_steps_.back());
    back_steps_.pop_back();
    show_page(*current_page_);
}

void Text_trans_page::show_page(const Shown_page& page)
{
    // A dictionary reading belongs to the page being replaced, so it is stopped and its icon reset
    // first.
    stop_dict_reading_in_this_win();
    source_text_ = page.source;
    dict_status_ = page.dict_status;
    dict_reply_ = page.dict_reply;
    {
        // Showing the page's direction is no request to translate it again.
        const QSignalBlocker quiet(w_.direction);
        w_.direction->setCurrentIndex(page.direction);
    }
    // Setting the input does not start a translation; only returnPressed and the translate button
    // do.
    w_.input->setText(page.source);
    w_.display->setMaximumWidth(result_width);
    show_result(page.translation);
    update_buttons();
}

std::string Text_trans_page::direction() const
{
    const int index = w_.direction->currentIndex();
    // An index outside the table, such as -1 for an empty combo, falls back to the first
    // direction.
    return index >= 0 && index < 4 ? directions[index] : directions[0];
}

void Text_trans_page::start_translation(const QString& source, int text_source)
{
    source_text_ = source;
    // The previous entry is dropped so that nothing from it is shown or read while the new request
    // runs.
    dict_status_ = dict_not_requested;
    dict_reply_ = nlohmann::json();
    w_.direction->setEnabled(false);
    update_buttons();
    worker_->spawn_translate_text(source_text_, direction(), text_source);
}

void Text_trans_page::start_selection_translation(const QString& selection)
{
    w_.input->clear();
    // Source 0 marks a selection: its reply goes to the popup through selection_result, and a
    // failed one leaves the page untouched.
    start_translation(selection, 0);
}

void Text_trans_page::read_selection(const QString& text, std::function<bool()> window_visible)
{
    reset_pron_icons();
    // Kept until the audio arrives and asked then, because the popup may have closed while the
    // download ran.
    selection_window_visible_ = std::move(window_visible);
    request_audio(text.toStdString(), reading_selection);
}

void Text_trans_page::stop_selection_reading()
{
    // The popup is always told reading stopped, but the player is stopped only when the selection
    // is what it plays, so a dictionary reading continues.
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
    // The typed text wins; with an empty input the last source, such as a selection, is translated
    // again in the new direction.
    if (!w_.input->text().isEmpty())
        source_text_ = w_.input->text();
    if (!source_text_.isEmpty())
        start_translation(source_text_);
}

void Text_trans_page::enable_combo_transtype()
{
    // The worker re-enables the combo through this slot as well as through a translation reply.
    w_.direction->setEnabled(true);
    update_buttons();
}

void Text_trans_page::clear_input_text_to_trans()
{
    // The cleared page is a step back like any other.
    if (current_page_) {
        // Moved onto the back steps, so Back restores the page that was cleared.
        back_steps_.push_back(std::move(*current_page_));
        current_page_.reset();
    }
    update_buttons();
    w_.input->clear();
    show_plain(hint_text);
    // Wide enough that the centred hint is not held to the result width.
    w_.display->setMaximumWidth(10000);
    w_.title_row->hide();
}

void Text_trans_page::when_translate_text_return(bool ok, int text_source, const QByteArray& err)
{
    // Re-enabled first, on success and failure alike, so the page never stays locked by a finished
    // request.
    w_.direction->setEnabled(true);
    update_buttons();
    QString translation;
    std::string extra;
    nlohmann::json dict;
    // dict_status_ is set by the worker; dict_reply_ is replaced only for a ready entry and
    // otherwise keeps the empty value start_translation left.
    worker_->get_trans_result(translation, dict_status_, dict, extra);
    if (dict_status_ == dict_ready)
        dict_reply_ = std::move(dict);
    w_.display->setMaximumWidth(result_width);

    // A selection's reply always reaches the popup; only a successful one also becomes a page
    // here.
    if (text_source == 0) {
        emit selection_result(ok, QString::fromUtf8(err), translation);
        if (!ok)
            return;
    }
    // This page shows what the worker holds, whether or not the request succeeded.
    if (current_page_)
        back_steps_.push_back(std::move(*current_page_));
    // Push then trim from the front: at 101 steps the oldest is erased, keeping the latest 100.
    if (back_steps_.size() > max_back_steps)
        back_steps_.erase(back_steps_.begin());
    // The direction is read from the combo now, as the one the request was made in while the combo
    // was locked.
    current_page_ = Shown_page{source_text_, w_.direction->currentIndex(), translation, dict_status_, dict_reply_};
    show_result(translation);
    update_buttons();
    // Paints at once rather than waiting for the next paint event.
    hub_->repaint();
}

void Text_trans_page::show_result(const QString& translation)
{
    // A new page is read from its beginning, whatever part of the last one was in view.
    scroll_to_top();
    // A ready dictionary entry takes precedence over the plain translation.
    if (dict_status_ == dict_ready) {
        // Bumping the counter makes any audio still downloading for the previous page fail the
        // check in dict_audio_downloaded.
        ++audio_request_counter_;
        // -1 means no example's pronunciation icon is active.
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
    // The translation view shows the source text together with its translation.
    build_trans_text_view(source_text_, translation, html);
    show_rich(html);
}

void Text_trans_page::scroll_to_top()
{
    if (!result_scroll_)
        return;
    result_scroll_->verticalScrollBar()->setValue(0);
    result_scroll_->horizontalScrollBar()->setValue(0);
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
        // The input says what the page shows, as if the word had been typed.
        w_.input->setText(QString::fromStdString(*word));
        start_translation(QString::fromStdString(*word));
        return;
    }
    // rfind at position 0 is a prefix test; a pron link that does not parse is ignored rather than
    // opened.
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
    // The soundmark link carries its text URL-encoded, so it is decoded before the audio request.
    request_audio(UrlDecode(link.toStdString()), reading_headword);
}

void Text_trans_page::request_audio(const std::string& text, Reading_target target)
{
    // The counter stamps the request: if request 5 is still downloading when another reading makes
    // it 6, the audio stamped 5 is dropped on arrival.
    reading_target_ = target;
    ++audio_request_counter_;
    worker_->spawn_request_audio_for_text(text, audio_request_counter_);
}

void Text_trans_page::reset_pron_icons()
{
    // Only the icon of the target currently being read is reset; a new target is set after this by
    // request_audio.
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
    // The guard avoids rebuilding the soundmark HTML when the icon state would not change.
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
    // If the entry cannot be rebuilt, the display keeps what it already shows.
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
    // The player is stopped and its media cleared before the buffer is closed and refilled, since
    // it reads from audio_buffer_.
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
    // Finishing or failing playback returns the current target's icons to idle.
    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
        reset_pron_icons();
}

void Text_trans_page::stop_dict_reading_in_this_win()
{
    // Selection readings are left alone here; stop_selection_reading stops those.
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
    // With no player made yet nothing can be playing, and none is made just to be stopped.
    if (player_)
        player_->stop();
}
