// Saving the shown picture: the bytes as received when the file's format is theirs, otherwise
// encoded for the file's suffix; an existing file is replaced only when the user says so.
#include "gui/screenshot/screenshot_page.h"

#include "core/files/dialog_folders.h"
#include "core/files/save_file.h"
#include "core/screenshot/image_rules.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

void Screenshot_page::save_image()
{
    // Saving needs a result on display; otherwise the page shows an error message instead.
    if (image_state_ != result_shown) {
        show_image_trans_err(QStringLiteral("没有有效翻译同片"));
        return;
    }
    // One error box serves every failure; its text is set just before each exec.
    QMessageBox error_box(QMessageBox::Critical, QStringLiteral("错误"), QString(), QMessageBox::Ok, this);

    QFileDialog dialog(this, QStringLiteral("保存图片"), dialog_folder(File_kind::picture), save_filter_list());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog does not ask about replacing; confirm_replace asks instead, after any suffix is
    // added, so the check applies to the final path.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectNameFilter(default_save_filter(format_));
    // The loop reopens the dialog with the path preselected after a missing format or a refused
    // replace. Cancelling, or choosing no file, ends it.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QString path = dialog.selectedFiles().first();
        QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix.isEmpty()) {
            // A name without a suffix takes one from the chosen filter; with no suffix there
            // either, the user is asked again.
            suffix = suffix_of_filter(dialog.selectedNameFilter());
            if (suffix.isEmpty()) {
                QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请指定图片格式, 或文件名后缀"));
                dialog.selectFile(path);
                continue;
            }
            path = path_with_suffix(path, suffix);
        }
        if (QFileInfo::exists(path) && !confirm_replace(QStringLiteral("保存图片"), path)) {
            dialog.selectFile(path);
            continue;
        }
        remember_dialog_folder(path);
        error_box.setText(QStringLiteral("保存图片失败,请重试"));

        // Written beside the file and renamed over it: a failed save leaves a replaced file whole.
        if (show_type_ == Image_show_type::translated && suffix_matches_format(suffix, format_)) {
            if (!save_file_atomically(path, result_image_bytes_.toStdString()).empty())
                error_box.exec();
        } else {
            const QImage picture =
                show_type_ == Image_show_type::translated ? translated_pixmap_.toImage() : current_image_;
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // Qt chooses the encoder from the suffix, so a suffix it cannot encode fails here.
            if (!picture.save(&buffer, suffix.toLatin1().constData())) {
                error_box.setText(QStringLiteral("保存图片失败,请尝试不同格式"));
                error_box.exec();
            } else if (!save_file_atomically(path, bytes.toStdString()).empty()) {
                error_box.exec();
            }
        }
        // A single attempt is made per click, whether it succeeds or fails.
        break;
    }
}

bool Screenshot_page::confirm_replace(const QString& title, const QString& path)
{
    QMessageBox question(QMessageBox::Question, title,
                         QStringLiteral("已经存在名为\"%1\"的文件, 您想要替换它吗?").arg(QFileInfo(path).fileName()),
                         QMessageBox::NoButton, this);
    question.setInformativeText(QStringLiteral("替换该文件将覆盖它的内容."));
    question.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    QPushButton* replace = question.addButton(QStringLiteral("替换"), QMessageBox::AcceptRole);
    question.exec();
    // Only the replace button returns true; cancelling or closing the box keeps the file.
    return question.clickedButton() == replace;
}
