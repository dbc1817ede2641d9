#include "gui/screenshot/big_view_of_image.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

namespace {

const char k_toggle_style[] =
    "*{width:84px;height:46px;background-clip:margin;border-radius:3px;margin:0px;"
    "background-color:rgba(0,0,0,10%);color:white;font-size:12pt;}";

// Room left around the picture for the dialog's frame and the desktop's panels.
constexpr int k_screen_margin = 70;

}  // namespace

Big_view_of_image::Big_view_of_image(const QPixmap& untranslated, const QPixmap& translated, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      untranslated_(untranslated),
      translated_(translated)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("截图翻译-显示大图"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("big_view_picture_"));
    scroll_->setWidget(picture_);
    layout->addWidget(scroll_, 0, 0);

    toggle_btn_ = new QPushButton(this);
    toggle_btn_->setObjectName(QStringLiteral("toggle_btn_"));
    toggle_btn_->setFixedSize(84, 30);
    toggle_btn_->setStyleSheet(k_toggle_style);
    toggle_btn_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(toggle_btn_, 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    connect(toggle_btn_, &QPushButton::clicked, this, &Big_view_of_image::toggle_btn__clicked);

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    screen_size_ = screen ? screen->size() : QSize(500, 500);
}

void Big_view_of_image::show(Image_show_type type)
{
    update_image_view(type, false);
    QDialog::show();
}

void Big_view_of_image::update_image_view(Image_show_type type, bool from_state_change)
{
    show_type_ = type;
    const QPixmap& pixmap = type == Image_show_type::translated ? translated_ : untranslated_;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        picture_->setPixmap(pixmap);
        picture_->resize(pixmap.size());
    } else if (!from_state_change) {
        const QSize box(std::max(0, screen_size_.width() - k_screen_margin),
                        std::max(0, screen_size_.height() - k_screen_margin));
        const QPixmap shown = pixmap.width() <= box.width() && pixmap.height() <= box.height()
                                  ? pixmap
                                  : pixmap.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
        picture_->setPixmap(shown);
        picture_->resize(shown.size());
        const int w = picture_->width() - 1;
        const int h = picture_->height() - 1;
        // Small pictures get room below them for the toggle button.
        int wanted_h = std::max(h + 3, 150);
        if (h <= 498)
            wanted_h = std::max(wanted_h, std::min(h + 51, screen_size_.height() - k_screen_margin));
        if (width() < w + 3 || height() < wanted_h)
            resize(w + 3, wanted_h);
    }
    update_toggle_btn_title();
}

void Big_view_of_image::update_toggle_btn_title()
{
    toggle_btn_->setText(show_type_ == Image_show_type::translated ? QStringLiteral("  查看原图")
                                                                    : QStringLiteral("  查看译图"));
}

void Big_view_of_image::toggle_btn__clicked()
{
    update_image_view(show_type_ == Image_show_type::translated ? Image_show_type::untranslated
                                                                : Image_show_type::translated,
                      false);
}

void Big_view_of_image::reject()
{
    // Escape, the close button and close() all end here (QDialog's close handling rejects).
    // The next opening sizes itself to its picture again.
    resize(300, 300);
    QDialog::reject();
}

void Big_view_of_image::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        update_image_view(show_type_, true);
}

void Big_view_of_image::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QPoint at = toggle_btn_->pos();
    toggle_btn_->move(at.x(), at.y() - 15);
}
