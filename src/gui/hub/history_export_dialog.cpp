/*
 * Lets the user export a span of days of interpretation history as plain text, SubRip subtitles or
 * the history's own JSON. The constructor builds the date, content and format controls and fixes
 * the dialog's size. export_clicked then runs in order: check the dates, build the bytes, refuse
 * an empty result, ask for a path through choose_path_ (seeded by suggested_path), add the
 * format's suffix, ask before replacing an existing file, save, and report. Every refusal or
 * failure returns and leaves the dialog open; only a successful write accepts it.
 */
#include "gui/hub/history_export_dialog.h"

#include "core/history/history_export.h"
#include "core/files/dialog_folders.h"
#include "core/files/save_file.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const title = "导出同传记录";
const char* const date_format = "yyyy-MM-dd";

// Index order of the format combo.
const char* const suffixes[] = {"txt", "srt", "json"};
// These indices must match both the order of suffixes and the order of the items added to
// format_combo_; reorder all three together.
enum Format_index { plain_text_index, srt_index, json_index };

// The hub's look: white, green accents, rounded frames.
const char* const hub_look = R"(
History_export_dialog { background-color: white; }
QLabel { color: #333333; }
QComboBox, QDateEdit { border: 1px solid #00B977; border-radius: 4px; padding: 2px 10px; color: #333333;
                       background-color: white; min-height: 24px; }
QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 20px; }
QComboBox::down-arrow, QDateEdit::down-arrow { image: url(":/icon2/下拉@2x.png"); width: 10px; height: 10px; }
QComboBox QAbstractItemView { background-color: white; color: #333333; selection-background-color: #E6F8F1;
                              selection-color: #00B977; outline: none; }
QPushButton { color: #00B977; background-color: white; border: 1px solid #00B977; border-radius: 4px;
              min-width: 80px; min-height: 30px; }
QPushButton:hover { background-color: #E6F8F1; }
QPushButton#btn_export_ { color: white; background-color: #00B977; }
QPushButton#btn_export_:hover { background-color: #00A56A; }
)";

// The filter follows the suggested path's suffix, so a path ending in ".srt" opens the dialog on
// the SubRip filter; any suffix other than ".srt" or ".json" falls back to plain text.
QString choose_with_file_dialog(QWidget* parent, const QString& suggested)
{
    const QString filter = suggested.endsWith(".srt")    ? "SubRip 字幕 (*.srt)"
                           : suggested.endsWith(".json") ? "同传记录 (*.json)"
                                                         : "纯文本 (*.txt)";
    // The overwrite question is asked by the export itself, for every way a path arrives.
    return QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

// Both date edits start on today, so an untouched dialog exports only the current day.
QDateEdit* date_edit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(date_format);
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

// The store is held by reference and must outlive the dialog; the path chooser starts as the real
// save-file dialog.
History_export_dialog::History_export_dialog(const Sub_history_store& history, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      history_(history), choose_path_(choose_with_file_dialog)
{
    setWindowTitle(title);
    setMinimumWidth(380);
    setStyleSheet(hub_look);

    from_date_ = date_edit(this, "from_date_");
    to_date_ = date_edit(this, "to_date_");
    auto* dates = new QHBoxLayout;
    dates->addWidget(from_date_, 1);
    dates->addWidget(new QLabel("至", this));
    dates->addWidget(to_date_, 1);

    content_combo_ = new QComboBox(this);
    content_combo_->setObjectName("content_combo_");
    content_combo_->addItems({"双语（原文和译文）", "仅原文", "仅译文"});  // Export_content's order
    format_combo_ = new QComboBox(this);
    format_combo_->setObjectName("format_combo_");
    // Item order is Format_index's order, which export_clicked and suggested_path read as indices.
    format_combo_->addItems({"纯文本 (.txt)", "SubRip 字幕 (.srt)", "同传记录 (.json，可再导入)"});

    auto* form = new QFormLayout;
    form->addRow("日期", dates);
    form->addRow("内容", content_combo_);
    form->addRow("格式", format_combo_);

    btn_export_ = new QPushButton("导出…", this);
    btn_export_->setObjectName("btn_export_");
    btn_export_->setDefault(true);
    auto* cancel = new QPushButton("取消", this);
    cancel->setObjectName("btn_cancel_");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_export_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    // A fixed size: window managers then offer no maximise.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(12);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Fixed before the window is first mapped: a window manager reads the size hints then, and
    // offers no maximise button for a window that cannot grow.
    ensurePolished();
    layout->activate();
    setFixedSize(sizeHint());

    connect(btn_export_, &QPushButton::clicked, this, &History_export_dialog::export_clicked);
    // A history file keeps whole sentences; the content choice is for transcripts.
    connect(format_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { content_combo_->setEnabled(index != json_index); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString History_export_dialog::suggested_path() const
{
    // One day gives a name with a single yyyy-MM-dd date; a span joins the first and last days
    // with an underscore, then the chosen format's suffix follows.
    const QString dir = dialog_folder(File_kind::document);
    const QString from = from_date_->date().toString(date_format);
    const QString to = to_date_->date().toString(date_format);
    const QString days = from == to ? from : from + "_" + to;
    return dir + "/同传记录_" + days + "." + suffixes[format_combo_->currentIndex()];
}

void History_export_dialog::export_clicked()
{
    // Equal dates pass and mean one day; only a reversed span is refused, before anything is read.
    if (from_date_->date() > to_date_->date()) {
        QMessageBox::information(this, title, "开始日期晚于结束日期，请重新选择。");
        return;
    }
    const int format_index = format_combo_->currentIndex();
    // The JSON index also yields plain_text here, but that value goes unused for JSON, whose
    // branch never calls export_history.
    const auto format = format_index == srt_index ? Export_format::srt : Export_format::plain_text;
    // The cast relies on the content combo's items being in Export_content's order.
    const auto content = static_cast<Export_content>(content_combo_->currentIndex());
    // The days are passed to the store as yyyy-MM-dd strings, the same format the date edits
    // display.
    const std::string first = from_date_->date().toString(date_format).toStdString();
    const std::string last = to_date_->date().toString(date_format).toStdString();

    // Written only when something is in it: an empty file would look like a lost transcript.
    History_export text;
    if (format_index == json_index) {
        // The history file's own format, whole sentences whatever the content choice.
        const Date_to_subtitle_info_queue range = history_.range(first, last);
        text.sentences = range.total();
        // to_json is only built when the range holds sentences, since an empty result is refused
        // just below.
        text.bytes = text.sentences == 0 ? std::string() : range.to_json();
    } else {
        text = export_history(history_.days(first, last), first, last, content, format);
    }
    // Two cases give no sentences: the span has sentences but none has a time (which subtitles
    // need), or it has none at all; the message says which.
    if (text.sentences == 0) {
        QMessageBox::information(this, title,
                                 text.without_time > 0 ? "所选日期内的句子没有记录时间，无法导出为字幕文件。"
                                                       : "所选日期内没有同传记录，未导出文件。");
        return;
    }

    // Returning on an empty path leaves the dialog open with its choices, so the user can try
    // again.
    QString path = choose_path_(this, suggested_path());
    if (path.isEmpty())
        return;
    path = path_with_suffix(path, suffixes[format_index]);
    // The folder is remembered before the overwrite question, so it is kept even if the user then
    // declines to replace the file.
    remember_dialog_folder(path);

    // Captured before writing: it decides the replace question and whether the failure message can
    // add that the old file was left unchanged.
    const bool existed = QFileInfo::exists(path);
    if (existed && QMessageBox::question(this, title, QString("“%1”已存在，要替换它吗？").arg(path),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;

    // An empty error string means the file was written.
    const std::string error = save_file_atomically(path, text.bytes);
    if (!error.empty()) {
        QMessageBox::warning(this, "导出失败",
                             QString("无法写入“%1”：%2").arg(path, QString::fromStdString(error)) +
                                 (existed ? "\n原有的文件没有改动。" : ""));
        return;
    }
    QString done = QString("已导出 %1 句到：\n%2").arg(text.sentences).arg(QDir::toNativeSeparators(path));
    if (text.without_time > 0)
        done += QString("\n另有 %1 句没有记录时间，未写入字幕文件。").arg(text.without_time);
    QMessageBox box(QMessageBox::Information, title, done, QMessageBox::Ok, this);
    QPushButton* show_folder = box.addButton("打开所在文件夹", QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButton() == show_folder)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    // Reached only after a successful write; the folder-opening choice is handled before the
    // dialog closes.
    accept();
}
