// The bilingual text beside the picture: showing it, correcting and translating it again,
// copying and exporting it.
#include "gui/screenshot/screenshot_page.h"

#include "core/worker/audio_worker.h"
#include "core/files/dialog_folders.h"
#include "core/files/save_file.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace {

const char k_view_style[] = "* {font-size: 18px;color: #333333;}";
const char k_editing_style[] = "* {font-size: 18px;color: #333333;background-color: #E5F8F2;}";

}  // namespace

void Screenshot_page::show_editor_view(const QString& text, const QString& placeholder)
{
    img_text_editor_->setPlainText(text);
    img_text_editor_->setPlaceholderText(placeholder);
    img_text_editor_->setReadOnly(true);
    img_text_editor_->setStyleSheet(QString::fromLatin1(k_view_style));
}

void Screenshot_page::reset_edit_button()
{
    btn_edit_image_text_->setText(QStringLiteral("  编辑原文"));
    btn_edit_image_text_->setIcon(edit_icon_);
}

void Screenshot_page::update_image_text_to_editor(const Image_texts& texts)
{
    source_text_ = texts.source;
    trans_text_ = texts.translation;
    show_editor_view(source_text_ + QStringLiteral("\n\n") + trans_text_, QStringLiteral("双语对照"));
    reset_edit_button();
}

void Screenshot_page::toggle_image_text_edit()
{
    if (img_text_editor_->isReadOnly()) {
        img_text_editor_->setPlainText(source_text_);
        img_text_editor_->setReadOnly(false);
        img_text_editor_->setPlaceholderText(QStringLiteral("编辑原文"));
        img_text_editor_->setStyleSheet(QString::fromLatin1(k_editing_style));
        btn_edit_image_text_->setText(QStringLiteral("  完成修改"));
        btn_edit_image_text_->setIcon(done_icon_);
        img_text_editor_->setFocus();
        return;
    }
    source_text_ = img_text_editor_->toPlainText();
    show_editor_view(QString(), QStringLiteral("正在翻译文本, 请稍候"));
    text_trans_in_flight_ = true;
    disable_buttons_before_image_text_translate();
    worker_->spawn_translate_text_for_image(source_text_, current_trans_type());
}

void Screenshot_page::when_translate_text_for_image_return(bool ok, const QByteArray& err)
{
    text_trans_in_flight_ = false;
    enable_buttons_after_image_text_translate();
    reset_edit_button();
    if (ok) {
        worker_->get_trans_text_for_image(trans_text_);
        show_editor_view(source_text_ + QStringLiteral("\n\n") + trans_text_, QStringLiteral("双语对照"));
    } else {
        show_editor_view(QString(), QStringLiteral("翻译文本失败: ") + QString::fromUtf8(err) +
                                        QStringLiteral(", 可尝试重新编辑后重试"));
    }
}

void Screenshot_page::text_translation_needs_login()
{
    // The worker ends a re-translation that needs a login without a result; without this the
    // text buttons would stay locked until the next picture. The hub shows the login page.
    if (text_trans_in_flight_)
        when_translate_text_for_image_return(false, QByteArrayLiteral("请先登录"));
}

void Screenshot_page::copy_image_text_to_clipboard()
{
    QApplication::clipboard()->setText(source_text_ + QStringLiteral("\n") + trans_text_);
}

void Screenshot_page::export_image_text()
{
    if (source_text_.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("没有翻译文本"));
        return;
    }
    QFileDialog dialog(this, QStringLiteral("保存文本"), dialog_folder(File_kind::document), QStringLiteral("Text (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the suffix before it asks about a file of that name; a name that reaches
    // here without one gets it too, and is asked about here.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    QString path;
    while (path.isEmpty() && dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        path = path_with_suffix(chosen, QStringLiteral("txt"));
        if (path != chosen && QFileInfo::exists(path) && !confirm_replace(QStringLiteral("保存文本"), path)) {
            dialog.selectFile(path);
            path.clear();
        }
    }
    if (path.isEmpty())
        return;
    remember_dialog_folder(path);
    // A failed write leaves a file that was there before as it was.
    const std::string error = save_file_atomically(path, (source_text_ + QStringLiteral("\n") + trans_text_).toStdString());
    if (!error.empty())
        QMessageBox::critical(this, QStringLiteral("错误"), QStringLiteral("保存文本失败,请重试"));
}
