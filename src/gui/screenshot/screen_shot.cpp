/*
 * Shows a full-screen overlay over a grab of one screen, lets the user drag out and adjust a
 * selection on it, and hands back the selected part of the grab. takeSnap or take_snap_from passes
 * the grab to setBackground, which stores it and sets a dimmed copy with a hint as the window
 * background; show_over_screen then sizes the window and shows it over that screen. Mouse events
 * go to the Selection_geometry member, which keeps the selection and gesture state; after each
 * event update_controls places or hides the buttons, and paintEvent draws the undimmed grab inside
 * the selection. The buttons and Escape close the overlay and emit capture_confirmed or
 * capture_canceled, and reset clears the state before the next capture.
 */
#include "gui/screenshot/screen_shot.h"

#include "core/screenshot/image_rules.h"
#include "gui/screenshot/screenshot_resources.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cmath>

using screenshot::Gesture;
using screenshot::Pointer_shape;

namespace {

const char k_overlay_style[] =
    "QPushButton{background-clip:margin;}QPushButton{border:none;}QPushButton{margin:1px;}"
    "QPushButton{background-color:rgb(230, 230, 230);}QPushButton:hover{border: 1px solid rgb(125, 125, 125);}"
    "QPushButton:checked{border: 1px solid rgb(125, 125, 125);}";
const char k_small_button_style[] =
    "*, *:hover, *:checked {border:0px none #9b9b9b;background-color:rgba(0,0,0,0%);}"
    "QToolTip { background-color: #f8f8d9; border: none; }";
const char k_big_cancel_style[] =
    "*, *:hover, *:checked {width:84px;height:46px;border:1px solid #9b9b9b;background-clip:margin;"
    "border-radius:3px;margin:0px;background-color:rgba(0,0,0,0%);color:white;font-size:12pt;"
    "padding:10px 20px 10px 20px;}";

// Builds one of the 29x29 transparent icon buttons of the selection's bar. It starts hidden
// because update_controls shows it only once a selection exists. Its own arrow cursor stops it
// from taking on the overlay's move or resize cursor while hovered.
QPushButton* small_button(QWidget* parent, const char* icon, int icon_size, const QString& tip)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(29, 29);
    b->setIcon(QIcon(QString::fromUtf8(icon)));
    b->setIconSize(QSize(icon_size, icon_size));
    b->setToolTip(tip);
    b->setStyleSheet(k_small_button_style);
    b->setCursor(Qt::ArrowCursor);
    b->hide();
    return b;
}

// Arrow, and any value not listed, falls back to the plain arrow cursor.
Qt::CursorShape qt_shape(Pointer_shape s)
{
    switch (s) {
    case Pointer_shape::size_all: return Qt::SizeAllCursor;
    case Pointer_shape::size_hor: return Qt::SizeHorCursor;
    case Pointer_shape::size_ver: return Qt::SizeVerCursor;
    case Pointer_shape::size_fdiag: return Qt::SizeFDiagCursor;
    case Pointer_shape::size_bdiag: return Qt::SizeBDiagCursor;
    case Pointer_shape::arrow: break;
    }
    return Qt::ArrowCursor;
}

// The selection in the grab's own (device) pixels.
QRect device_rect(const screenshot::Selection_rect& s, qreal ratio)
{
    // Each field is rounded on its own, so at ratio 1.5 a selection at x=3 with width 5 becomes
    // x=5 (4.5 rounded) and width 8 (7.5 rounded).
    return QRect(qRound(s.x * ratio), qRound(s.y * ratio), qRound(s.width * ratio), qRound(s.height * ratio));
}

}  // namespace

void paint_text(QPixmap& pixmap, const QString& text)
{
    // QPainter on a pixmap with a device-pixel ratio works in logical pixels, so every size below
    // is the device size divided by this ratio.
    const qreal ratio = pixmap.devicePixelRatio();
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSizeF(18);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The widest line decides the box; the hint has two lines.
    int advance = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        advance = std::max(advance, metrics.horizontalAdvance(line));
    const int box_w = advance + 10;
    const int box_h = 2 * metrics.lineSpacing() + 10;
    // Centres the box: a 3840-pixel-wide pixmap at ratio 2 is 1920 logical pixels, so a 300-wide
    // box starts at 810.
    const qreal left = (pixmap.width() / ratio - box_w) * 0.5;
    // The box's top sits at 47% of the logical height, for example 507.6 on a 1080-high screen.
    const qreal top = pixmap.height() / ratio * 0.47;
    painter.drawText(QRectF(left, top, box_w, box_h), Qt::AlignCenter, text);
}

ScreenShot::ScreenShot(QWidget* parent) : QWidget(parent)
{
    init_screenshot_resources();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Mouse tracking delivers mouseMoveEvent with no button held, so the cursor shape can follow
    // hover over the selection's edges and handles.
    setMouseTracking(true);
    setStyleSheet(k_overlay_style);
    // Auto-fill paints the palette's Window brush, which setBackground sets to the dimmed grab,
    // before each paintEvent.
    setAutoFillBackground(true);

    cancel_btn_ = small_button(this, "://icon2/截图取消@2x.png", 20, QStringLiteral("取消"));
    confirm_btn_ = small_button(this, "://icon2/截图对勾@2x.png", 29, QStringLiteral("翻译"));
    big_cancel_btn_ = new QPushButton(QStringLiteral("取消"), this);
    big_cancel_btn_->setFixedSize(84, 46);
    big_cancel_btn_->setStyleSheet(k_big_cancel_style);
    big_cancel_btn_->hide();

    size_label_ = new QLabel(this);
    size_label_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    size_label_->setFixedSize(76, 24);
    size_label_->setAlignment(Qt::AlignCenter);
    size_label_->setStyleSheet(QStringLiteral("QLabel{color:white;}QLabel{background-color:black;}"));
    size_label_->hide();

    // The overlay's own slot first, so that the hub sees the confirmed flag already set.
    connect(cancel_btn_, &QPushButton::clicked, this, &ScreenShot::on_clickCancelBtn);
    connect(cancel_btn_, &QPushButton::clicked, this, &ScreenShot::capture_canceled);
    connect(big_cancel_btn_, &QPushButton::clicked, this, &ScreenShot::on_clickCancelBtn);
    connect(big_cancel_btn_, &QPushButton::clicked, this, &ScreenShot::capture_canceled);
    connect(confirm_btn_, &QPushButton::clicked, this, &ScreenShot::onclickConfirmBtn);
    connect(confirm_btn_, &QPushButton::clicked, this, &ScreenShot::capture_confirmed);
}

void ScreenShot::reset()
{
    // Clears the flag so that a later cancel is not read as a confirm left over from the last
    // capture.
    confirmed_ = false;
    geometry_.reset();
    cancel_btn_->hide();
    confirm_btn_->hide();
    big_cancel_btn_->hide();
    size_label_->hide();
    setCursor(Qt::ArrowCursor);
}

void ScreenShot::takeSnap()
{
    // windowHandle is null until the widget has a native window, and then the primary screen is
    // used.
    QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        close();
        // Emitting the big button's clicked runs on_clickCancelBtn and capture_canceled through
        // the constructor's connections, so a failed grab reaches listeners as an ordinary cancel.
        emit big_cancel_btn_->clicked();
        return;
    }
    // grabWindow(0) asks for the whole of that screen.
    take_snap_from(screen->grabWindow(0).toImage(), screen->geometry());
}

void ScreenShot::take_snap_from(const QImage& grab, const QRect& screen)
{
    if (!setBackground(grab, screen)) {
        close();
        emit big_cancel_btn_->clicked();
        return;
    }
    show_over_screen();
}

bool ScreenShot::setBackground(const QImage& grab, const QRect& screen)
{
    // A null grab is the only failure here; the caller then closes and reports a cancel.
    if (grab.isNull())
        return false;
    // The undimmed picture, which paintEvent and get_selected_image cut the selection from.
    grab_ = grab;
    screen_geometry_ = screen;
    geometry_.set_screen(screen);

    // The screen dimmed, while the selection shows it as it is.
    dimmed_ = QPixmap::fromImage(halved_brightness(grab));
    // The grab's ratio is copied so that paint_text and show_over_screen measure the dimmed pixmap
    // in logical pixels.
    dimmed_.setDevicePixelRatio(grab.devicePixelRatio());
    paint_text(dimmed_, QStringLiteral("拖拽鼠标以选择截图区域\n按ESC键取消"));

    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(dimmed_));
    setPalette(pal);
    return true;
}

void ScreenShot::show_over_screen()
{
    const qreal ratio = dimmed_.devicePixelRatio();
    // A 2880x1800 grab at ratio 2 gives a 1440x900 overlay.
    resize(qRound(dimmed_.width() / ratio), qRound(dimmed_.height() / ratio));
    // Centred horizontally at 58% of the height, below the hint text at 47%.
    big_cancel_btn_->move((width() - big_cancel_btn_->width()) / 2, qRound(height() * 0.58));
    update_controls();
    // The move comes before showFullScreen so that the window goes full screen on the grabbed
    // screen.
    move(screen_geometry_.topLeft());
    showFullScreen();
    activateWindow();
    // Activation and focus let Escape reach keyPressEvent.
    setFocus();
}

QImage ScreenShot::get_selected_image() const
{
    const qreal ratio = grab_.devicePixelRatio();
    // The cut is made in device pixels, so a 100x50 logical selection at ratio 2 takes 200x100
    // pixels.
    QImage part = grab_.copy(device_rect(geometry_.selection(), ratio));
    // Above ratio 1.1 the cut is scaled back to the logical width, and its height follows by
    // aspect: the 200x100 cut becomes 100x50. At 1.1 or below it keeps its device size.
    if (ratio > 1.1)
        part = part.scaledToWidth(geometry_.selection().width, Qt::FastTransformation);
    // With ratio 1, the image's pixel size is its logical size.
    part.setDevicePixelRatio(1);
    return part;
}

void ScreenShot::on_clickCancelBtn()
{
    closeAll();
}

void ScreenShot::onclickConfirmBtn()
{
    confirmed_ = true;
    closeAll();
}

void ScreenShot::closeAll()
{
    // Without a selection, only the overlay itself is closed.
    if (geometry_.has_selection()) {
        size_label_->close();
        cancel_btn_->close();
        confirm_btn_->close();
    }
    close();
}

void ScreenShot::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts or changes a gesture.
    if (event->button() != Qt::LeftButton)
        return;
    geometry_.press(event->pos());
    update_controls();
}

void ScreenShot::mouseMoveEvent(QMouseEvent* event)
{
    // Kept so that the repaint below can be skipped when the move changed nothing.
    const screenshot::Selection_rect before = geometry_.selection();
    // Passing whether the left button is held lets the geometry tell a hover from a drag.
    geometry_.move(event->pos(), event->buttons() & Qt::LeftButton);
    setCursor(qt_shape(geometry_.pointer_shape()));
    if (geometry_.size_label_wanted())
        showSelectedSizeLabel();
    update_controls();
    // A plain hover that leaves the selection unchanged causes no repaint.
    if (!(before == geometry_.selection()) || geometry_.dragging())
        update();
}

void ScreenShot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Ends the gesture. The unconditional update below draws the bar now that dragging has
    // stopped.
    geometry_.release(event->pos());
    if (geometry_.size_label_wanted())
        showSelectedSizeLabel();
    update_controls();
    update();
}

void ScreenShot::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The emitted clicked reaches on_clickCancelBtn and capture_canceled, so Escape is
        // reported as a cancel even while that button is hidden; confirmed_ stays false.
        emit big_cancel_btn_->clicked();
        closeAll();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenShot::showSelectedSizeLabel()
{
    const screenshot::Selection_rect& s = geometry_.selection();
    // The size is in logical pixels, for example "320 × 240".
    size_label_->setText(QStringLiteral("%1 × %2").arg(s.width).arg(s.height));
    size_label_->move(screenshot::size_label_pos(s));
    size_label_->show();
    // Raised so the label stays above the buttons and the other children.
    size_label_->raise();
}

void ScreenShot::update_controls()
{
    // During a drag every button is hidden, so none covers the area being selected.
    if (geometry_.dragging()) {
        cancel_btn_->hide();
        confirm_btn_->hide();
        big_cancel_btn_->hide();
        return;
    }
    if (geometry_.has_selection()) {
        const screenshot::Button_bar_layout bar = screenshot::button_bar_layout(geometry_.selection());
        cancel_btn_->move(bar.cancel_pos);
        confirm_btn_->move(bar.confirm_pos);
        cancel_btn_->show();
        confirm_btn_->show();
        big_cancel_btn_->hide();
    } else {
        cancel_btn_->hide();
        confirm_btn_->hide();
        big_cancel_btn_->show();
    }
}

void ScreenShot::paintEvent(QPaintEvent*)
{
    const screenshot::Selection_rect& s = geometry_.selection();
    // With no selection or no grab, only the dimmed background shows.
    if (s.width <= 0 || s.height <= 0 || grab_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is in logical pixels and the source in device pixels, so at ratio 2 a 100x50
    // selection draws a 200x100 part of the grab at full sharpness.
    painter.drawImage(s.to_rect(), grab_, device_rect(s, grab_.devicePixelRatio()));

    QPoint centres[8];
    // Eight handle centres, each drawn as a translucent white circle of radius 8.
    screenshot::handle_centres(s, centres);
    painter.setBrush(QColor(255, 255, 255, 127));
    for (const QPoint& c : centres)
        painter.drawEllipse(c, 8, 8);

    // The bar is painted behind the buttons only when update_controls shows them: a selection
    // exists and no drag is running.
    if (geometry_.has_selection() && !geometry_.dragging()) {
        const screenshot::Button_bar_layout bar = screenshot::button_bar_layout(s);
        painter.setPen(Qt::NoPen);
        painter.fillRect(bar.separator, QColor(153, 153, 153, 200));
        painter.setBrush(QColor(0, 0, 0, 178));
        painter.drawRoundedRect(bar.bar, 17.54, 17.54);
    }
}
