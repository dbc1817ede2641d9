#include "gui/style/program_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

QString selector_list_style()
{
    return QStringLiteral(
        "QComboBox QAbstractItemView { color: rgb(0, 0, 0); background-color: rgb(255, 255, 255); "
        "selection-color: rgb(255, 255, 255); selection-background-color: rgb(0, 185, 119); outline: none; }");
}

void make_list_readable(QComboBox* combo)
{
    // A selector with a style sheet draws its entries as menu items in the selector's own colours;
    // a plain delegate draws them with the list's.
    if (!qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()))
        combo->setItemDelegate(new QStyledItemDelegate(combo));
    combo->view()->setStyleSheet(QStringLiteral(
        "QAbstractItemView { color: rgb(0, 0, 0); background-color: rgb(255, 255, 255); "
        "selection-color: rgb(255, 255, 255); selection-background-color: rgb(0, 185, 119); outline: none; }"));
}

QString program_style_sheet()
{
    return selector_list_style() +
           QStringLiteral(" QToolTip { color: rgb(0, 0, 0); background-color: rgb(255, 255, 225); "
                          "border: 1px solid rgb(118, 118, 118); padding: 2px; }");
}
