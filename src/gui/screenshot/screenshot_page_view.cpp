// Drawing the picture area: the dimmed preview, the result, the expand button and the viewer.
#include "gui/screenshot/screenshot_page.h"

#include "gui/screenshot/big_view_of_image.h"

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

// Paints the picture label according to image_state_: while translating, the dimmed copy with a
// centred note; once a result is shown, the translated or the original pixmap as show_type_
// chooses; in nothing_shown, nothing is drawn. redraw_picture picks between the two on resize and
// show, and then places the expand button in the top-right corner of the image area. The expand
// button appears when the mouse enters the label over a result and hides when it leaves. Pressing
// it opens the big viewer at least as large as the label.
void Screenshot_page::draw_grayed_image_region()
{
    if (dimmed_image_.isNull())
        return;
    const QSize area = label_shot_image_->contentsRect().size();
    QPixmap canvas(area);
    // The gray fill shows wherever the picture does not cover the label.
    canvas.fill(QColor(127, 127, 127));
    QPainter painter(&canvas);
    // A picture that fits is drawn unscaled at the top left; otherwise the tighter side decides
    // the scale. For example, an 800×400 image in a 400×300 area gives ratios 0.5 and 0.75, so it
    // is scaled to width 400, giving 400×200.
    if (dimmed_image_.width() <= area.width() && dimmed_image_.height() <= area.height()) {
        painter.drawImage(0, 0, dimmed_image_);
    } else {
        const double width_ratio = double(area.width()) / dimmed_image_.width();
        const double height_ratio = double(area.height()) / dimmed_image_.height();
        painter.drawImage(0, 0, width_ratio < height_ratio
                                    ? dimmed_image_.scaledToWidth(area.width(), Qt::FastTransformation)
                                    : dimmed_image_.scaledToHeight(area.height(), Qt::FastTransformation));
    }
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSizeF(13.5);
    painter.setFont(font);
    // The note is centred on the whole label area, not on the picture.
    painter.drawText(canvas.rect(), Qt::AlignCenter, QStringLiteral("翻译中"));
    painter.end();
    label_shot_image_->setPixmap(canvas);
}

void Screenshot_page::update_image_region()
{
    // In nothing_shown the label keeps whatever text show_image_trans_err put there.
    if (image_state_ == nothing_shown)
        return;
    const QPixmap& pixmap = show_type_ == Image_show_type::translated ? translated_pixmap_ : untranslated_pixmap_;
    const QSize area = label_shot_image_->contentsRect().size();
    // A pixmap that fits keeps its own size; a larger one is scaled down with its proportions
    // kept.
    if (pixmap.width() <= area.width() && pixmap.height() <= area.height())
        label_shot_image_->setPixmap(pixmap);
    else
        label_shot_image_->setPixmap(pixmap.scaled(area, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void Screenshot_page::btn_image_show_type_clicked()
{
    if (show_type_ == Image_show_type::translated) {
        show_type_ = Image_show_type::untranslated;
        btn_image_show_type_->setText(QStringLiteral("  查看译图"));
    } else {
        show_type_ = Image_show_type::translated;
        btn_image_show_type_->setText(QStringLiteral("  查看原图"));
    }
    update_image_region();
}

void Screenshot_page::btn_show_big_image_clicked()
{
    big_view_->set_least_size(label_shot_image_->size());
    big_view_->show(show_type_);
    big_view_->activateWindow();
}

bool Screenshot_page::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label_shot_image_) {
        if (event->type() == QEvent::Enter && image_state_ == result_shown) {
            btn_show_big_image_->show();
        } else if (event->type() == QEvent::Leave) {
            // Moving onto the expand button leaves the label; the button stays for that.
            const QPoint at = label_shot_image_->mapFromGlobal(QCursor::pos());
            // The button stays while the pointer is still more than 14 pixels inside the label;
            // for a 500×400 label that is the rectangle from (15,15) to (499,399). A label
            // narrower than 30 gives an empty rectangle, so the button always hides.
            const QRect keep(QPoint(15, 15), QPoint(std::max(14, label_shot_image_->width() - 1),
                                                    std::max(14, label_shot_image_->height() - 1)));
            if (!keep.contains(at))
                btn_show_big_image_->hide();
        }
    }
    // The base handler always runs, so the label still gets its events.
    return QWidget::eventFilter(watched, event);
}

void Screenshot_page::place_expand_button()
{
    // The button sits 20 pixels in from the right and top of the image area; raise keeps it above
    // the label.
    btn_show_big_image_->move(widget_for_image_show_->width() - btn_show_big_image_->width() - 20, 20);
    btn_show_big_image_->raise();
}

void Screenshot_page::redraw_picture()
{
    if (image_state_ == translating)
        draw_grayed_image_region();
    else if (image_state_ == result_shown)
        update_image_region();
    place_expand_button();
}

void Screenshot_page::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first so that the label's new size is in place before the redraw.
    QWidget::resizeEvent(event);
    redraw_picture();
}

void Screenshot_page::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw_picture();
}
