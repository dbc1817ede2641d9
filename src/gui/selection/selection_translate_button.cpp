#include "gui/selection/selection_translate_button.h"

#include "gui/selection/selection_resources.h"

#include <QGridLayout>
#include <QIcon>
#include <QPushButton>

Selection_translate_button::Selection_translate_button(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    init_selection_resources();
    setObjectName("Selection_translate_button");
    // Taking the focus would make some programs drop the very selection the button is for.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(button_size());
    setStyleSheet("QDialog{\nborder-radius:5px;\nbackground-color: transparent;\n}");

    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    btn_trans_sel_ = new QPushButton(this);
    btn_trans_sel_->setObjectName("btn_trans_sel_");
    btn_trans_sel_->setMinimumSize(30, 30);
    btn_trans_sel_->setCursor(Qt::PointingHandCursor);
    btn_trans_sel_->setStyleSheet("border: none;");
    btn_trans_sel_->setIcon(QIcon(":/icon2/划词logo3x.png"));
    btn_trans_sel_->setIconSize(QSize(30, 30));
    btn_trans_sel_->setToolTip("翻译选中的文字");
    gridLayout->addWidget(btn_trans_sel_, 0, 0);

    connect(btn_trans_sel_, &QPushButton::clicked, this, &Selection_translate_button::translate_clicked);
}
