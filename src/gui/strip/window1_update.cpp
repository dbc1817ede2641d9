// The subtitle strip: the notice of a newer version.
#include "gui/strip/window1.h"

#include "gui/hub/web_link.h"
#include "core/text/text_helpers.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString escaped(const QString& s)
{
    return QString::fromStdString(html_escape(s.toStdString()));
}

}  // namespace

void MainWindow::show_updating(const QString& version, const QString& installer_url, bool required)
{
    QMessageBox box(QMessageBox::Information, "岚音同传", QString(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    // Both strings come from the update description on the server: they are text, not markup.
    box.setText(QString(required ? "岚音同传需要更新后才能继续使用: " : "岚音同传有新版本可用: ") +
                QString("<a href=\"%1\" >岚音同传-%2</a>").arg(escaped(installer_url), escaped(version)));
    box.button(QMessageBox::Ok)->setText("确定");
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"))
        route_links_through_web_check(label);
    box.exec();
    if (required)
        close();
}
