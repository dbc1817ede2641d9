// The subtitle strip: construction, wiring, settings and window-level events.
#include "gui/strip/window1.h"

#include "core/worker/audio_worker.h"
#include "ui_subtitle_window.h"
#include "core/placement/strip_places.h"
#include "core/placement/window_geometry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <easylogging++.h>

// Resources compiled into a static library are only linked when something refers to them.
static void init_resources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {
const char* const tooltip_to_hide_menu = "隐藏菜单";
const char* const tooltip_to_show_menu = "显示菜单";
}  // namespace

MainWindow::MainWindow(Audio_worker_thr& worker, App_settings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::Subtitle_window), worker_(worker), settings_(settings)
{
    init_resources();
    ui->setupUi(this);
    init_lines_layout();

    // The translucent colour is painted by this panel, under everything else, so that the
    // labels and the menu can stay fully transparent.
    background_ = new QWidget(this);
    background_->setGeometry(0, 0, 3000, 3000);
    background_->setAttribute(Qt::WA_TransparentForMouseEvents);
    background_->lower();

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The native window tells which screen the strip is on.
    create();
    place_on_screen();

    // Presses and hovers on the lines and the menu row reach the window (they do not handle
    // them), so the borders and the background work wherever the labels lie.
    setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(ui->menu_widget_), static_cast<QWidget*>(ui->subtitle_label),
                       static_cast<QWidget*>(ui->subtitle_label_trans)})
        w->setMouseTracking(true);

    connect(&worker_, &Audio_worker_thr::show_msg, this, &MainWindow::show_msg);
    connect(&worker_, &Audio_worker_thr::show_subtitle, this, &MainWindow::show_subtitle, Qt::QueuedConnection);
    connect(&worker_, &Audio_worker_thr::task_stopped, this, &MainWindow::task_stopped);
    connect(&worker_, &Audio_worker_thr::show_updating, this, &MainWindow::show_updating);
    connect(ui->close_btn, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->minimize_btn, &QPushButton::clicked, this, &MainWindow::minimize_window);
    connect(ui->btn_toggle_menu_, &QPushButton::clicked, this, &MainWindow::toggle_menu);
    connect(ui->btn_login_and_settting_, &QPushButton::clicked, this, &MainWindow::hub_wanted);
    connect(ui->toggle_btn, &QPushButton::clicked, this, &MainWindow::toggle_btn_clicked);
    // Return starts or stops interpretation from anywhere in the menu, as the help page says.
    ui->toggle_btn->setDefault(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MainWindow::show_context_menu);

    // The selectors start from the settings; a restored language is not a choice to comment on,
    // so they are connected afterwards.
    ui->lang_combo_->setCurrentIndex(settings_.lang_id());
    ui->sound_src_->setCurrentIndex(settings_.sound_src_index());
    apply_show_type(settings_.show_type_id());
    change_background_opacity();
    connect(ui->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), &settings_,
            &App_settings::set_lang_id);
    connect(ui->sound_src_, QOverload<int>::of(&QComboBox::activated), &settings_,
            &App_settings::set_sound_src_index);
    connect(&settings_, &App_settings::changed, this, &MainWindow::setting_changed);

    // The greeting too is in the chosen size.
    set_label_point_size(settings_.sub_font_size());
    arrange_lines();
    // Docked again now that its height is known.
    place_on_screen();
}

MainWindow::~MainWindow()
{
    delete ui;
}

namespace {

// The desktop's screens, the primary first: a strip whose screens are all gone goes there.
std::vector<Screen_area> screen_areas()
{
    std::vector<Screen_area> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back({primary->name(), primary->availableGeometry()});
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            areas.push_back({s->name(), s->availableGeometry()});
    return areas;
}

}  // namespace

void MainWindow::place_on_screen()
{
    if (const auto restored = restored_strip(parse_strip_places(settings_.strip_places()), screen_areas(), height())) {
        screen_rect_ = restored->available;
        resize(restored->geometry.size());
        move(restored->geometry.topLeft());
        return;
    }
    QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        LOG(ERROR) << "can not get screen of window";
        return;
    }
    screen_rect_ = screen->availableGeometry();
    const QRect r = strip_geometry(screen_rect_, size());
    resize(r.width(), r.height());
    move(r.topLeft());
}

void MainWindow::remember_place()
{
    if (!isVisible())
        return;
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen && windowHandle())
        screen = windowHandle()->screen();
    if (!screen)
        return;
    std::vector<Strip_place> places = parse_strip_places(settings_.strip_places());
    remember_strip_place(places, {screen->name(), screen->availableGeometry()}, geometry());
    settings_.set_strip_places(strip_places_text(places));
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    remember_place();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    remember_place();
}

void MainWindow::show_context_menu(const QPoint& pos)
{
    QMenu menu(this);
    menu.setObjectName("strip_context_menu");
    menu.addAction(menu_visible_ ? tooltip_to_hide_menu : tooltip_to_show_menu, this, &MainWindow::toggle_menu);
    menu.addAction("设置", this, &MainWindow::hub_wanted);
    menu.addSeparator();
    menu.addAction("退出", this, &MainWindow::quit_requested);
    menu.exec(mapToGlobal(pos));
}

void MainWindow::set_menu_visibility(bool show)
{
    menu_visible_ = show;
    for (QWidget* w : {static_cast<QWidget*>(ui->lang_combo_), static_cast<QWidget*>(ui->toggle_btn),
                       static_cast<QWidget*>(ui->label_3), static_cast<QWidget*>(ui->label_sound_src_),
                       static_cast<QWidget*>(ui->sound_src_), static_cast<QWidget*>(ui->btn_login_and_settting_)})
        w->setVisible(show);
    ui->btn_toggle_menu_->setToolTip(show ? tooltip_to_hide_menu : tooltip_to_show_menu);
    ui->btn_toggle_menu_->setIcon(QIcon(show ? ":/icon/version3/lock.png" : ":/icon/version3/unlock.png"));
}

void MainWindow::toggle_menu()
{
    set_menu_visibility(!menu_visible_);
}

void MainWindow::minimize_window()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::bring_to_front()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog, that is close the strip.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    emit shown();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit hidden();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    // While another window of the program is on screen, closing the strip only hides it; the
    // hub brings it back.
    if (other_windows_open_ && other_windows_open_()) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}
