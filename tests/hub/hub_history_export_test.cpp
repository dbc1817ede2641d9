// The interpretation page's find field and export dialog, with the strip and its worker.
#include "gui/hub/history_export_dialog.h"
#include "hub_fixture.h"
#include "wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

namespace {

// Answers every message box that comes up with `button`, keeping their texts.
class Message_boxes {
public:
    // The timer polls every 20 ms; a message box's own event loop keeps timers running, so the
    // click lands while the box is still modal. Each visible box has its text kept before it is
    // closed.
    explicit Message_boxes(QMessageBox::StandardButton button)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.push_back(box->text());
            // A box without the requested button is rejected instead, as with the failed-write
            // warning that offers only OK when Yes was asked for.
            box->button(button) ? box->button(button)->click() : box->reject();
        });
        poll_.start(20);
    }

    // Holds the texts in the order the boxes appeared; a test compares them after its click
    // returns.
    QStringList texts;

private:
    // The timer is a member, so polling ends when the object goes out of scope; the tests use
    // nested blocks to stop one answerer before starting the next.
    QTimer poll_;
};

// An unreadable or absent file reads as "<missing>", not as empty bytes, so a comparison against
// an empty or expected file still fails.
QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

class Hub_history_export_test : public Hub_test {
protected:
    // The sentence goes through the worker's signal, not into the store directly, and may arrive
    // later. Waiting until the total is exactly one more than before makes sure this sentence has
    // been recorded before the test goes on.
    void finish_sentence(const QString& text, const QString& trans)
    {
        const unsigned long long expected = hub_->sub_history().total() + 1;
        emit app_->worker().show_sub_in_history(text, trans);
        ASSERT_TRUE(wait_for([&] { return hub_->sub_history().total() == expected; }));
    }

    void open_interpretation_page()
    {
        show_hub();
        h_->btn_page_tongchuan_->click();
        ASSERT_EQ(page(), Aggregate_form::page_tongchuan);
    }

    // The export button builds the dialog as a child of the hub. The path chooser is replaced so
    // that no file dialog opens: it records the suggested path and returns export_path_. The
    // result is null when no dialog exists, and callers assert on that.
    History_export_dialog* open_export_dialog()
    {
        h_->btn_sub_export_->click();
        auto* dialog = hub_->findChild<History_export_dialog*>();
        if (dialog)
            dialog->set_path_chooser([this](QWidget*, const QString& suggested) {
                suggested_ = suggested;
                return export_path_;
            });
        return dialog;
    }

    // Looks a widget up by object name; a missing one is reported with its name through a
    // non-fatal check, and null is returned.
    template <typename W>
    static W* child(QObject* parent, const char* name)
    {
        auto* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QString history_text() const { return h_->label_sub_history_->text(); }

    QString export_path_;
    QString suggested_;
};

TEST_F(Hub_history_export_test, the_dialog_opens_on_today_and_writes_the_transcript)
{
    start();
    open_interpretation_page();
    finish_sentence("Good morning.", "早上好。");
    finish_sentence("Let us begin.", "我们开始吧。");

    History_export_dialog* dialog = open_export_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "导出同传记录");
    EXPECT_EQ(child<QDateEdit>(dialog, "from_date_")->date(), QDate::currentDate());
    EXPECT_EQ(child<QDateEdit>(dialog, "to_date_")->date(), QDate::currentDate());
    EXPECT_EQ(child<QComboBox>(dialog, "content_combo_")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(dialog, "format_combo_")->currentIndex(), 0);

    export_path_ = dir_.path() + "/transcript";  // the suffix is added
    // The QPointer becomes null if the dialog is deleted after a successful export, so the last
    // wait accepts either a hidden dialog or a deleted one.
    QPointer<History_export_dialog> alive(dialog);
    // The answerer is started before the click, so any unexpected box is answered and recorded
    // rather than blocking the test.
    Message_boxes boxes(QMessageBox::Ok);
    child<QPushButton>(dialog, "btn_export_")->click();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(suggested_.endsWith("/同传记录_" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt"))
        << suggested_.toStdString();

    const QString written = QString::fromUtf8(read_file(export_path_ + ".txt"));
    // The expected text is a date heading, then for each sentence a line with its clock time and
    // source, followed by its translation. The times are matched only by shape because they come
    // from the clock.
    const QRegularExpression expected("^" + QDate::currentDate().toString("yyyy-MM-dd") +
                                      "\n\\d\\d:\\d\\d:\\d\\d Good morning\\.\n早上好。\n"
                                      "\\d\\d:\\d\\d:\\d\\d Let us begin\\.\n我们开始吧。\n$");
    EXPECT_TRUE(expected.match(written).hasMatch()) << written.toStdString();
    ASSERT_TRUE(wait_for([&] { return alive.isNull() || !alive->isVisible(); }));
}

TEST_F(Hub_history_export_test, an_empty_range_says_so_and_writes_no_file)
{
    start();
    open_interpretation_page();
    finish_sentence("Today only.", "只有今天。");
    History_export_dialog* dialog = open_export_dialog();
    ASSERT_NE(dialog, nullptr);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Seven days ending yesterday leave out the only sentence, which was finished today.
    child<QDateEdit>(dialog, "from_date_")->setDate(yesterday.addDays(-6));
    child<QDateEdit>(dialog, "to_date_")->setDate(yesterday);
    export_path_ = dir_.path() + "/empty.txt";

    Message_boxes boxes(QMessageBox::Ok);
    child<QPushButton>(dialog, "btn_export_")->click();
    EXPECT_EQ(boxes.texts, QStringList{"所选日期内没有同传记录，未导出文件。"});
    EXPECT_FALSE(QFile::exists(export_path_));
    EXPECT_TRUE(suggested_.isEmpty());  // not even asked where
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Hub_history_export_test, an_existing_file_is_replaced_only_when_the_user_agrees)
{
    start();
    open_interpretation_page();
    finish_sentence("Subtitle line.", "字幕行。");
    export_path_ = dir_.path() + "/meeting.srt";
    write_file(export_path_, "old file\n");

    History_export_dialog* dialog = open_export_dialog();
    ASSERT_NE(dialog, nullptr);
    // Index 1 selects the SRT format, as the ".srt" suggestion and the cue check below show.
    child<QComboBox>(dialog, "format_combo_")->setCurrentIndex(1);
    {
        Message_boxes boxes(QMessageBox::No);
        child<QPushButton>(dialog, "btn_export_")->click();
        // The first answer, No, must leave the old file in place and the dialog open.
        EXPECT_EQ(boxes.texts, QStringList{"“" + export_path_ + "”已存在，要替换它吗？"});
    }
    EXPECT_EQ(read_file(export_path_), "old file\n");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(suggested_.endsWith(".srt"));

    {
        Message_boxes boxes(QMessageBox::Yes);
        child<QPushButton>(dialog, "btn_export_")->click();
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    const QString written = QString::fromUtf8(read_file(export_path_));
    // One cue numbered 1, with start and end times to whole seconds and ",000" milliseconds, then
    // the source, the translation and a blank line.
    const QRegularExpression cue("^1\n(\\d\\d:\\d\\d:\\d\\d),000 --> \\d\\d:\\d\\d:\\d\\d,000\nSubtitle line\\.\n字幕行。\n\n$");
    EXPECT_TRUE(cue.match(written).hasMatch()) << written.toStdString();
}

// A folder so deep that the file fits in PATH_MAX but the temporary file written beside it
// (same name plus a 7-character suffix) does not.
QString folder_too_long_for_a_temporary_file(const QString& base, int file_name_length)
{
    // The target leaves room for a separator and the file name. Each pass adds "/" and at most 200
    // characters, and the slash is counted in room, so the path reaches the target exactly. For
    // example, a 14-character name gives a target of 4077, and at length 4000 the pass adds "/"
    // plus 76 characters.
    const int target = 4092 - file_name_length - 1;
    QString path = base;
    while (path.size() < target) {
        const int room = target - path.size() - 1;
        path += "/" + QString(std::min(room, 200), QChar('d'));
    }
    return path;
}

TEST_F(Hub_history_export_test, a_failed_write_says_so_and_keeps_the_old_file)
{
    start();
    open_interpretation_page();
    finish_sentence("Keep the old one.", "保留旧文件。");
    const QString name = "transcript.txt";
    const QString folder = folder_too_long_for_a_temporary_file(dir_.path(), name.size());
    ASSERT_TRUE(QDir().mkpath(folder));
    export_path_ = folder + "/" + name;
    write_file(export_path_, "the old transcript\n");

    History_export_dialog* dialog = open_export_dialog();
    ASSERT_NE(dialog, nullptr);
    // Yes answers the question about replacing the file; the warning that follows has no Yes
    // button and is rejected.
    Message_boxes boxes(QMessageBox::Yes);  // yes to replacing; the warning has only OK
    child<QPushButton>(dialog, "btn_export_")->click();
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(boxes.texts[1].startsWith("无法写入“" + export_path_ + "”：")) << boxes.texts[1].toStdString();
    EXPECT_TRUE(boxes.texts[1].endsWith("\n原有的文件没有改动。")) << boxes.texts[1].toStdString();
    EXPECT_EQ(read_file(export_path_), "the old transcript\n");
    // Hidden files are listed too, so a leftover temporary file would show even if its name
    // started with a dot; only the old file may remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Hub_history_export_test, find_filters_newest_first_and_clearing_restores_the_paged_view)
{
    start();
    open_interpretation_page();
    for (int i = 0; i < 60; ++i)
        finish_sentence(QString("Sentence %1 about the Budget").arg(i), QString("第 %1 句").arg(i));
    finish_sentence("Nothing here", "关于预算的译文");
    // Going to an older page first makes it possible to check later that clearing the field
    // returns to page 0.
    h_->btn_sub_pre_page_->click();  // an older page before finding
    ASSERT_TRUE(h_->btn_sub_next_page_->isEnabled());
    app_->write_settings();
    // This snapshot, taken after the settings were written, is compared at the end to show that
    // finding changed nothing on disk.
    const QByteArray stored = read_file(sub_history_file_path(dir_.path()));

    auto* find = h_->edit_sub_history_find_;
    // Case-insensitive, in the source.
    QTest::keyClicks(find, "sentence 5");
    QString text = history_text();
    for (int i = 50; i < 60; ++i)
        EXPECT_TRUE(text.contains(QString("Sentence %1 about").arg(i))) << i;
    EXPECT_TRUE(text.contains("Sentence 5 about"));
    EXPECT_FALSE(text.contains("Sentence 4 about"));
    EXPECT_FALSE(text.contains("Nothing here"));
    // Newest first, under the date heading of the shown entries.
    const QString today = QString::fromStdString(local_date_key());
    // All sentences are from today, so exactly one date heading appears above the matches.
    EXPECT_EQ(text.count(today), 1);
    EXPECT_LT(text.indexOf(today), text.indexOf("Sentence 59 "));
    EXPECT_LT(text.indexOf("Sentence 59 "), text.indexOf("Sentence 50 "));
    EXPECT_LT(text.indexOf("Sentence 50 "), text.indexOf("Sentence 5 about"));
    // Found results are not paged, so both page buttons are disabled.
    EXPECT_FALSE(h_->btn_sub_pre_page_->isEnabled());
    EXPECT_FALSE(h_->btn_sub_next_page_->isEnabled());

    // In the translation.
    find->setText("预算");
    EXPECT_TRUE(history_text().contains("关于预算的译文"));
    EXPECT_FALSE(history_text().contains("Sentence"));
    find->setText("BUDGET");
    // Each of the 60 numbered sentences contains the phrase, and "Nothing here" does not.
    EXPECT_EQ(history_text().count("about the Budget"), 60);
    find->setText("no such words");
    EXPECT_FALSE(history_text().contains("Sentence"));

    // A sentence finished meanwhile shows when it matches, and goes into the history.
    find->setText("budget");
    finish_sentence("A new budget sentence", "新的一句");
    EXPECT_TRUE(history_text().contains("A new budget sentence"));

    // Clearing: the paged view at page 0, newest at the bottom.
    find->clear();
    text = history_text();
    EXPECT_TRUE(text.contains("A new budget sentence"));
    EXPECT_TRUE(text.contains("Nothing here"));
    EXPECT_FALSE(text.contains("Sentence 9 about"));  // page 0 holds the newest 50
    EXPECT_FALSE(h_->btn_sub_next_page_->isEnabled());
    EXPECT_TRUE(h_->btn_sub_pre_page_->isEnabled());

    // Finding never wrote anything.
    EXPECT_EQ(read_file(sub_history_file_path(dir_.path())), stored);
    // 60 numbered sentences, "Nothing here" and the one added during finding make 62.
    EXPECT_EQ(hub_->sub_history().total(), 62u);
}

TEST_F(Hub_history_export_test, find_and_export_work_while_a_task_runs)
{
    // A task started against a server that never answers keeps running until it is stopped by the
    // toggle below.
    use_silent_interpreter();
    start();
    open_interpretation_page();
    finish_sentence("Before the start.", "开始之前。");
    app_->worker().account().set_user_token("user-token");
    h_->btn_toggle_tc_->click();
    ASSERT_TRUE(w_->is_task_running());

    h_->edit_sub_history_find_->setText("before");
    EXPECT_TRUE(history_text().contains("Before the start."));
    // The view of found results leaves out the recognising marker that the paged view shows while
    // a task runs.
    EXPECT_FALSE(history_text().contains("识别中…"));
    History_export_dialog* dialog = open_export_dialog();
    ASSERT_NE(dialog, nullptr);
    // Arriving while the dialog is open: part of the export.
    finish_sentence("While the dialog is open.", "对话框打开时。");
    export_path_ = dir_.path() + "/running.txt";
    // Content index 1 writes source lines without translations, which the checks below confirm.
    child<QComboBox>(dialog, "content_combo_")->setCurrentIndex(1);
    Message_boxes boxes(QMessageBox::Ok);
    child<QPushButton>(dialog, "btn_export_")->click();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString written = QString::fromUtf8(read_file(export_path_));
    EXPECT_TRUE(written.contains(" Before the start.\n")) << written.toStdString();
    EXPECT_TRUE(written.contains(" While the dialog is open.\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("开始之前")) << written.toStdString();

    // Cleared while running: the newest page says it is recognising.
    h_->edit_sub_history_find_->clear();
    // The history label holds rich text, so the marker comes last, inside the closing paragraph
    // tag.
    EXPECT_TRUE(history_text().endsWith("识别中…</p>"));
    EXPECT_TRUE(history_text().contains("While the dialog is open."));
    // A second click stops the task, and the assertion confirms it before the fixture tears down.
    h_->btn_toggle_tc_->click();
    ASSERT_FALSE(w_->is_task_running());
}

}  // namespace
