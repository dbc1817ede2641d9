#include "gui/hub/history_export_dialog.h"

#include "core/history/history_export.h"
#include "core/files/dialog_folders.h"
#include "core/files/save_file.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const title = "导出同传记录";
const char* const date_format = "yyyy-MM-dd";

// Index order of the format combo.
const char* const suffixes[] = {"txt", "srt"};

QString choose_with_file_dialog(QWidget* parent, const QString& suggested)
{
    const QString filter = suggested.endsWith(".srt") ? "SubRip 字幕 (*.srt)" : "纯文本 (*.txt)";
    // The overwrite question is asked by the export itself, for every way a path arrives.
    return QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QDateEdit* date_edit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(date_format);
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

History_export_dialog::History_export_dialog(const Date_to_subtitle_info_queue& history, QWidget* parent)
    : QDialog(parent), history_(history), choose_path_(choose_with_file_dialog)
{
    setWindowTitle(title);
    setMinimumWidth(380);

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
    format_combo_->addItems({"纯文本 (.txt)", "SubRip 字幕 (.srt)"});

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
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(btn_export_, &QPushButton::clicked, this, &History_export_dialog::export_clicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString History_export_dialog::suggested_path() const
{
    const QString dir = dialog_folder(File_kind::document);
    const QString from = from_date_->date().toString(date_format);
    const QString to = to_date_->date().toString(date_format);
    const QString days = from == to ? from : from + "_" + to;
    return dir + "/同传记录_" + days + "." + suffixes[format_combo_->currentIndex()];
}

void History_export_dialog::export_clicked()
{
    if (from_date_->date() > to_date_->date()) {
        QMessageBox::information(this, title, "开始日期晚于结束日期，请重新选择。");
        return;
    }
    const auto format = format_combo_->currentIndex() == 1 ? Export_format::srt : Export_format::plain_text;
    const auto content = static_cast<Export_content>(content_combo_->currentIndex());
    const std::string first = from_date_->date().toString(date_format).toStdString();
    const std::string last = to_date_->date().toString(date_format).toStdString();

    // Written only when something is in it: an empty file would look like a lost transcript.
    History_export text = export_history(history_.days(), first, last, content, format);
    if (text.sentences == 0) {
        QMessageBox::information(this, title,
                                 text.without_time > 0 ? "所选日期内的句子没有记录时间，无法导出为字幕文件。"
                                                       : "所选日期内没有同传记录，未导出文件。");
        return;
    }

    QString path = choose_path_(this, suggested_path());
    if (path.isEmpty())
        return;
    path = path_with_suffix(path, suffixes[format_combo_->currentIndex()]);
    remember_dialog_folder(path);

    const bool existed = QFileInfo::exists(path);
    if (existed && QMessageBox::question(this, title, QString("“%1”已存在，要替换它吗？").arg(path),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;

    const std::string error = save_file_atomically(path, text.bytes);
    if (!error.empty()) {
        QMessageBox::warning(this, "导出失败",
                             QString("无法写入“%1”：%2").arg(path, QString::fromStdString(error)) +
                                 (existed ? "\n原有的文件没有改动。" : ""));
        return;
    }
    if (text.without_time > 0)
        QMessageBox::information(
            this, title,
            QString("已导出 %1 句。另有 %2 句没有记录时间，未写入字幕文件。").arg(text.sentences).arg(text.without_time));
    accept();
}
