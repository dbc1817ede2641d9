// The subtitle strip: construction, wiring, settings and window-level events.
#include "gui/strip/window1.h"

#include "gui/hub/aggregate_form.h"
#include "platform/audio_device.h"
#include "core/log/private_files.h"
#include "ui_subtitle_window.h"
#include "core/placement/window_geometry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardPaths>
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

MainWindow::MainWindow(std::shared_ptr<platform::Audio_system> audio, const QString& data_dir,
                       std::shared_ptr<platform::Secret_store> secrets, QWidget* parent)
    : QDialog(parent), ui(new Ui::Subtitle_window), worker_(audio ? std::move(audio) : platform::default_audio_system()),
      token_storage_(secrets ? std::move(secrets) : platform::default_secret_store())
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

    if (!data_dir.isEmpty()) {
        const QString dir = data_dir + "/settings";
        make_private_dir(data_dir);
        make_private_dir(dir);
        settings_path_ = dir + "/mainwindow.ini";
    }

    connect(&worker_, &Audio_worker_thr::show_msg, this, &MainWindow::show_msg);
    connect(&worker_, &Audio_worker_thr::show_subtitle, this, &MainWindow::show_subtitle, Qt::QueuedConnection);
    connect(&worker_, &Audio_worker_thr::task_stopped, this, &MainWindow::task_stopped);
    connect(ui->close_btn, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->minimize_btn, &QPushButton::clicked, this, &MainWindow::minimize_window);
    connect(ui->btn_toggle_menu_, &QPushButton::clicked, this, &MainWindow::toggle_menu);
    connect(ui->btn_login_and_settting_, &QPushButton::clicked, this, &MainWindow::show_login_and_setting);

    hub_ = new Aggregate_form(&worker_, this, data_dir);
    connect(ui->sound_src_, QOverload<int>::of(&QComboBox::activated), hub_, &Aggregate_form::sound_src_activated);
    connect(ui->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), hub_,
            &Aggregate_form::lang_combo_current_index_changed);
    connect(hub_, &Aggregate_form::send_auth_code_clicked, this, &MainWindow::send_auth_code);
    connect(hub_, &Aggregate_form::login_clicked, this, &MainWindow::login);
    connect(hub_, &Aggregate_form::logout_clicked, this, &MainWindow::logout);
    connect(hub_, &Aggregate_form::weixin_login_clicked, this, &MainWindow::btn_weixin_clicked);
    connect(hub_, &Aggregate_form::qq_login_clicked, this, &MainWindow::btn_qq_clicked);
    connect(hub_, &Aggregate_form::lang_toggled, this, &MainWindow::switched_trans_lang);
    connect(hub_, &Aggregate_form::show_type_toggled, this, &MainWindow::toggle_subtitle_show_type);
    connect(hub_, &Aggregate_form::continuous_mode_toggled, this, &MainWindow::radio_continuous_mode_toggled);
    connect(hub_, &Aggregate_form::fetch_quota, this, &MainWindow::fetch_quota);
    connect(hub_, &Aggregate_form::font_size_changed, this, &MainWindow::change_subtitle_font_size);
    connect(hub_, &Aggregate_form::no_audio_timeout_changed, this, &MainWindow::no_audio_timeout_changed);
    connect(ui->toggle_btn, &QPushButton::clicked, this, &MainWindow::toggle_btn_clicked);
    connect(hub_, &Aggregate_form::toggle_task_clicked, this, &MainWindow::toggle_btn_clicked);
    connect(&worker_, &Audio_worker_thr::login_err, this, &MainWindow::login_err);
    connect(&worker_, &Audio_worker_thr::login_succ, this, &MainWindow::login_succ);
    connect(&worker_, &Audio_worker_thr::send_auth_code_err, this, &MainWindow::send_auth_code_err);
    connect(&worker_, &Audio_worker_thr::logouted, this, &MainWindow::logouted);
    connect(&worker_, &Audio_worker_thr::set_quota_msg, this, &MainWindow::set_quota_msg);
    connect(&worker_, &Audio_worker_thr::show_updating, this, &MainWindow::show_updating);

    read_settings();
    change_background_opacity(hub_->background_opacity());
    connect(hub_, &Aggregate_form::brightness_toggled, this, &MainWindow::toggle_brightness);
    connect(hub_, &Aggregate_form::background_opacity_changed, this, &MainWindow::change_background_opacity);
    // Connected after the settings are read: restoring the language is not a choice to comment on.
    connect(ui->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::switched_trans_type_radio);
    connect(ui->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), hub_,
            &Aggregate_form::switched_trans_lang);

    worker_.start(QThread::InheritPriority);
    worker_.spawn_check_update_info();
    worker_.spawn_mark_dau();

    code_timer_ = new QTimer(this);
    connect(code_timer_, &QTimer::timeout, this, &MainWindow::update_btn_get_auth_code);

    // The greeting too is in the chosen size.
    set_label_point_size(hub_->subtitle_font_size());
    arrange_lines();
    // Docked again now that its height is known.
    place_on_screen();
}

MainWindow::~MainWindow()
{
    delete hub_;
    hub_ = nullptr;
    delete ui;
}

QString MainWindow::default_data_dir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void MainWindow::place_on_screen()
{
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

void MainWindow::show_login_and_setting()
{
    hub_->setWindowState((hub_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    hub_->show();
    hub_->raise();
    hub_->activateWindow();
}

void MainWindow::bring_to_front()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (hub_->isVisible())
        show_login_and_setting();
}

void MainWindow::hide_before_screen_capture()
{
    hide();
}

void MainWindow::show_after_screen_capture()
{
    show();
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
    if (!hub_)
        return;
    hub_->set_toggle_subtitle_frame_checkbox_without_slot(true);
    hub_->declare_tc_status();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!hub_)
        return;
    hub_->on_subtitle_window_hidden();
    hub_->set_toggle_subtitle_frame_checkbox_without_slot(false);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    hub_->set_toggle_subtitle_frame_checkbox_without_slot(false);
    hub_->detect_tc_status(2);
    // While another window of the program is on screen, closing the strip only hides it; the
    // hub brings it back.
    if (hub_->isVisible() || hub_->is_floating_window_visible()) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}
