/*
 * Builds the launcher's popup menu from its form, forwards its four buttons as signals and keeps
 * its look matched to whether compositing is active. The close and quit buttons close the menu
 * before they emit, so hideEvent's closed signal comes first. set_compositing and resizeEvent both
 * reapply the rounded shape, because it depends on the current size.
 */
#include "gui/selection/context_menu_on_floating_window.h"

#include "gui/selection/selection_resources.h"
#include "gui/style/window_shape.h"
#include "ui_context_menu_on_floating_window.h"

Context_menu_on_floating_window::Context_menu_on_floating_window(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), ui(new Ui::Context_menu_on_floating_window)
{
    init_selection_resources();
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // The menu's size is fixed, so its shape and the launcher's placement of it rely on 132×170.
    setFixedSize(132, 170);
    // Applies the starting look with compositing_ at its default of true.
    set_compositing(compositing_);
    connect(ui->btn_toggle_sel_trans_, &QPushButton::clicked, this,
            &Context_menu_on_floating_window::toggle_sel_trans_clicked);
    connect(ui->btn_show_subtitle_, &QPushButton::clicked, this, &Context_menu_on_floating_window::show_subtitle_clicked);
    // Closing hides the menu, which emits closed before close_floating_win_clicked.
    connect(ui->btn_close_floating_win_, &QPushButton::clicked, this, [this] {
        close();
        emit close_floating_win_clicked();
    });
    connect(ui->btn_quit_, &QPushButton::clicked, this, [this] {
        close();
        emit quit_clicked();
    });
}

Context_menu_on_floating_window::~Context_menu_on_floating_window()
{
    delete ui;
}

void Context_menu_on_floating_window::set_selection_translation_icon(bool on)
{
    ui->btn_toggle_sel_trans_->setIcon(QIcon(on ? "://icon2/划词开启3x.png" : "://icon2/划词翻译开关3x.png"));
}

void Context_menu_on_floating_window::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // This runs on every hide, including a popup that is dismissed by a click elsewhere.
    emit closed();
}

namespace {
constexpr int corner_radius = 10;
}  // namespace

void Context_menu_on_floating_window::set_compositing(bool active)
{
    compositing_ = active;
    ui->frame->setStyleSheet(
        QString("background-color: %1; border-radius: %2px;").arg(frosted_ground(active)).arg(corner_radius));
    apply_window_shape(this, compositing_, rounded_region(size(), corner_radius));
}

void Context_menu_on_floating_window::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    apply_window_shape(this, compositing_, rounded_region(size(), corner_radius));
}
