/*
 * The always-on-top launcher builds its form, owns the context menu as a child, forwards its two
 * buttons as signals and can be dragged with the left button. The menu button places the menu from
 * the launcher's frame, the menu's size and screen_rect_, and the menu's closed signal swaps the
 * icon back. The compositing state is kept here and passed on to the menu, and apply_look and
 * resizeEvent cut the window to its half-rounded outline for the current size.
 */
#include "gui/selection/floating_window.h"

#include "gui/selection/context_menu_on_floating_window.h"
#include "core/selection/selection_placement.h"
#include "gui/selection/selection_resources.h"
#include "gui/style/window_shape.h"
#include "ui_floating_window.h"

#include <QKeyEvent>
#include <QMouseEvent>

Floating_window::Floating_window(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ui(new Ui::Floating_window)
{
    init_selection_resources();
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // This window counts among those whose closing can end the application.
    setAttribute(Qt::WA_QuitOnClose, true);
    // The menu is a child of the launcher and goes with it; only ui is deleted explicitly.
    context_menu_ = new Context_menu_on_floating_window(this);
    apply_look();
    connect(ui->btn_xy_, &QPushButton::clicked, this, &Floating_window::btn_xy_clicked);
    connect(ui->btn_screen_capture_, &QPushButton::clicked, this, &Floating_window::btn_screen_capture_clicked);
    connect(ui->btn_pop_menu_, &QPushButton::clicked, this, &Floating_window::show_context_menu);
    connect(context_menu_, &Context_menu_on_floating_window::closed, this, &Floating_window::context_menu_closed);
}

Floating_window::~Floating_window()
{
    delete ui;
}

void Floating_window::set_selection_translation_icon(bool on)
{
    context_menu_->set_selection_translation_icon(on);
}

void Floating_window::close_context_menu()
{
    context_menu_->close();
}

void Floating_window::set_compositing(bool active)
{
    compositing_ = active;
    apply_look();
    context_menu_->set_compositing(active);
}

namespace {

// The launcher's left end is a half circle, its right end meets the screen's edge.
constexpr int end_radius = 33;

QRegion launcher_shape(const QSize& size)
{
    // Only the left corners are rounded.
    return rounded_region(size, end_radius, {Qt::TopLeftCorner, Qt::BottomLeftCorner});
}

}  // namespace

void Floating_window::apply_look()
{
    ui->frame_->setStyleSheet(QString("* { background-color: %1; border-top-left-radius: %2px; "
                                      "border-bottom-left-radius: %2px; } "
                                      "QPushButton { background-color: transparent; border: none; }")
                                  .arg(frosted_ground(compositing_))
                                  .arg(end_radius));
    apply_window_shape(this, compositing_, launcher_shape(size()));
}

void Floating_window::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    apply_window_shape(this, compositing_, launcher_shape(size()));
}

void Floating_window::show_context_menu()
{
    // The position is taken from the launcher's frame, the menu's fixed size and screen_rect_, so
    // screen_rect_ should be set before the menu is opened.
    context_menu_->move(context_menu_position(frameGeometry(), context_menu_->size(), screen_rect_));
    context_menu_->show();
    // The collapse icon shows while the menu is open; context_menu_closed restores the expand icon
    // on any close.
    ui->btn_pop_menu_->setIcon(QIcon("://icon2/菜单收起2x.png"));
}

void Floating_window::context_menu_closed()
{
    ui->btn_pop_menu_->setIcon(QIcon("://icon2/菜单展开2x.png"));
}

void Floating_window::mousePressEvent(QMouseEvent* event)
{
    // The offset keeps the point under the pointer fixed while dragging: a press at (1900,500)
    // with the frame at (1850,480) gives (50,20), so a pointer at (1800,600) moves the frame to
    // (1750,580).
    if (event->button() == Qt::LeftButton)
        drag_offset_ = event->globalPos() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void Floating_window::mouseMoveEvent(QMouseEvent* event)
{
    // The window moves only while the left button is held.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPos() - drag_offset_);
    QDialog::mouseMoveEvent(event);
}

void Floating_window::keyPressEvent(QKeyEvent* event)
{
    // A dialog closes on Escape; the launcher stays until it is closed on purpose.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
