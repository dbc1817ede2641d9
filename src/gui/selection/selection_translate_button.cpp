#include "gui/selection/selection_translate_button.h"

#include "gui/selection/selection_resources.h"
#include "gui/style/window_shape.h"

#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

Selection_translate_button::Selection_translate_button(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    init_selection_resources();
    setObjectName("Selection_translate_button");
    // Taking the focus would make some programs drop the very selection the button is for.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Only the icon is drawn; around it the window is transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(button_size());
    setStyleSheet("QDialog{\nbackground-color: transparent;\n}");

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

void Selection_translate_button::set_compositing(bool active)
{
    compositing_ = active;
    apply_shape();
}

void Selection_translate_button::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    apply_shape();
}

void Selection_translate_button::apply_shape()
{
    // The icon is drawn at the middle of the button, which fills the window.
    const QSize icon_size = btn_trans_sel_->iconSize();
    QRect icon_rect(QPoint(0, 0), icon_size);
    icon_rect.moveCenter(rect().center());
    QPixmap icon = btn_trans_sel_->icon().pixmap(icon_size);
    if (icon.size() != icon_size)  // a screen of more than one device pixel per pixel
        icon = icon.scaled(icon_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    apply_window_shape(this, compositing_, opaque_region(icon).translated(icon_rect.topLeft()));
}
