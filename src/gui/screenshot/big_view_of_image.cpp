/*
 * Shows one of two pixmaps, held by reference and owned by the caller, scaled to a window sized
 * from the screen's free area, with a fixed-height bar below holding the toggle button. show()
 * sets the size only when the window opens unmaximised; after that every resize, state change or
 * toggle refits the picture through fit_picture, so the label always matches the window less the
 * bar.
 */
#include "gui/screenshot/big_view_of_image.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char k_toggle_style[] =
    "QPushButton { border: 1px solid #00B977; border-radius: 3px; background-color: white; color: #00B977; "
    "font-size: 12pt; padding: 4px 14px; }\n"
    "QPushButton:hover { background-color: #E5F8F2; }";
const char k_bar_style[] = "#big_view_bar_ { background-color: #F5F6F7; border-top: 1px solid #DADADA; }";

// Room left around the window for its frame and the desktop's panels.
constexpr int k_screen_margin = 70;
constexpr int k_bar_height = 46;

}  // namespace

Big_view_of_image::Big_view_of_image(const QPixmap& untranslated, const QPixmap& translated, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      untranslated_(untranslated),
      translated_(translated)
{
    // Closing this viewer does not end the application, even when it is the last window open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("截图翻译-显示大图"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The picture is scaled to the window; there is nothing to scroll to.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("big_view_picture_"));
    scroll_->setWidget(picture_);
    layout->addWidget(scroll_, 1);

    // Below the picture, never over it.
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("big_view_bar_"));
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setStyleSheet(QString::fromLatin1(k_bar_style));
    bar_->setFixedHeight(k_bar_height);
    auto* bar_layout = new QHBoxLayout(bar_);
    bar_layout->setContentsMargins(0, 0, 0, 0);
    toggle_btn_ = new QPushButton(bar_);
    toggle_btn_->setObjectName(QStringLiteral("toggle_btn_"));
    toggle_btn_->setStyleSheet(QString::fromUtf8(k_toggle_style));
    toggle_btn_->setCursor(Qt::PointingHandCursor);
    bar_layout->addStretch(1);
    bar_layout->addWidget(toggle_btn_);
    bar_layout->addStretch(1);
    layout->addWidget(bar_);
    connect(toggle_btn_, &QPushButton::clicked, this, &Big_view_of_image::toggle_btn__clicked);
}

const QPixmap& Big_view_of_image::shown_pixmap() const
{
    return show_type_ == Image_show_type::translated ? translated_ : untranslated_;
}

QSize Big_view_of_image::opening_size() const
{
    const QWidget* near = parentWidget() ? parentWidget() : this;
    const QScreen* screen = near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    const QSize free = screen ? screen->availableGeometry().size() : QSize(500, 500);
    // With a free area of 1920×1040 the room is 1850×924; std::max keeps it at least 1×1 on a very
    // small screen.
    const QSize room(std::max(1, free.width() - k_screen_margin),
                     std::max(1, free.height() - k_screen_margin - k_bar_height));
    // Without a pixmap the least size is taken as the picture's size, so an empty view still opens
    // at the page's size.
    const QSize picture = shown_pixmap().isNull() ? least_size_ : shown_pixmap().size();
    QSize area = picture.isEmpty() ? room : picture.scaled(room, Qt::KeepAspectRatio);
    // A tiny capture blown up to the whole screen shows only its pixels.
    if (!picture.isEmpty() && area.width() > picture.width() * max_enlargement)
        area = picture * max_enlargement;
    // The area is grown to the least size, then cut back to the room, so the room wins when the
    // least size is larger; the bar's height is added back for the window.
    area = area.expandedTo(least_size_).boundedTo(room);
    return QSize(area.width(), area.height() + k_bar_height);
}

void Big_view_of_image::show(Image_show_type type)
{
    show_type_ = type;
    // Each opening sizes the window for the picture shown, not as it was left.
    if (!isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(opening_size());
    update_image_view(type, false);
    QDialog::show();
}

void Big_view_of_image::update_image_view(Image_show_type type, bool /*from_state_change*/)
{
    show_type_ = type;
    fit_picture();
    update_toggle_btn_title();
}

void Big_view_of_image::fit_picture()
{
    const QPixmap& pixmap = shown_pixmap();
    if (pixmap.isNull()) {
        picture_->clear();
        return;
    }
    // The window less the bar: the scroll area's own size may not have caught up with a resize
    // of a window that is being shown.
    const QSize room(std::max(1, width()), std::max(1, height() - k_bar_height));
    // Scaling is skipped when the pixmap already fits the room exactly; otherwise the aspect is
    // kept, so one side may come out smaller and the scroll area centres it.
    const QPixmap shown = pixmap.size() == room ? pixmap
                                                : pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture_->setPixmap(shown);
    // The scroll area keeps the label at its own size, so the label must be sized to the pixmap.
    picture_->resize(shown.size());
}

void Big_view_of_image::update_toggle_btn_title()
{
    // The button names the picture it switches to, not the one shown.
    toggle_btn_->setText(show_type_ == Image_show_type::translated ? QStringLiteral("查看原图")
                                                                    : QStringLiteral("查看译图"));
}

void Big_view_of_image::toggle_btn__clicked()
{
    // Only the picture and the title change; the window keeps its size.
    update_image_view(show_type_ == Image_show_type::translated ? Image_show_type::untranslated
                                                                : Image_show_type::translated,
                      false);
}

void Big_view_of_image::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The base handler runs first; a maximise or restore then refits the picture.
    if (event->type() == QEvent::WindowStateChange)
        update_image_view(show_type_, true);
}

void Big_view_of_image::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every resize refits the picture, including the one show() makes.
    fit_picture();
}
