// Qt's own dialogs and buttons in Chinese once the program installed Qt's translations; nothing
// changes, and nothing breaks, when they are not installed.
#include "app/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList standard_button_texts()
{
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Save | QMessageBox::Cancel);
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

QString look_in_label()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    return label ? label->text() : QString("(no label)");
}

TEST(Qt_translations, standard_dialogs_read_chinese_once_installed)
{
    // Without the translations (a folder that has none) the dialogs stay as Qt wrote them.
    QTemporaryDir empty;
    EXPECT_FALSE(install_qt_translations(*qApp, empty.path()));
    EXPECT_EQ(standard_button_texts(), QStringList({"Cancel", "Save"}));
    EXPECT_EQ(look_in_label(), "Look in:");

    ASSERT_TRUE(install_qt_translations(*qApp)) << "Qt's Chinese translations (qttranslations5-l10n) are missing";
    EXPECT_EQ(standard_button_texts(), QStringList({"保存", "取消"}));
    EXPECT_EQ(look_in_label(), "查找范围：");
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "Select All"), "全选");
}

}  // namespace
