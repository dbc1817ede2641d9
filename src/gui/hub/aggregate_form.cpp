// The hub: construction, navigation, the login prompt and the window-level events.
#include "gui/hub/aggregate_form.h"

#include "core/worker/audio_worker.h"
#include "gui/hub/text_trans_page.h"
#include "gui/hub/web_link.h"
#include "core/placement/launcher_placement.h"
#include "core/worker/unseen_task_watch.h"
#include "ui_aggregate_form.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

// The hub's icons live in their own resource file of the static UI library.
static void init_hub_resources()
{
    Q_INIT_RESOURCE(hub);
}

namespace {

const char* const invalid_user_text =
    "当前用户信息无效, 请点击\"切换账号\"重新登录,\n\t\t注: 目前文本翻译和图片翻译免费.";
const char* const login_first_text = "登录后才能使用此功能,\n注: 目前文本翻译和图片翻译免费.";

// The current page's button is the disabled one, shown green (its icon's disabled image is the
// green variant, and so is its disabled text).
void style_navigation_button(QPushButton* button)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 185, 119));
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
}

QIcon two_state_icon(const char* normal, const char* disabled)
{
    QIcon icon;
    icon.addFile(normal, QSize(), QIcon::Normal);
    icon.addFile(disabled, QSize(), QIcon::Disabled);
    return icon;
}

}  // namespace

Aggregate_form::Aggregate_form(Services services, Peers peers)
    // The flags are given here: set afterwards, they re-create the window's place among its
    // parents, which polishes every widget of the form again against the style sheet.
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      ui(new Ui::Aggregate_form), worker_(services.worker), settings_(services.settings),
      watch_(services.watch), subtitle_window_(peers.strip), floating_window_(peers.launcher),
      data_dir_(services.data_dir), open_history_(std::move(services.history))
{
    init_hub_resources();
    ui->setupUi(this);
    adjust_font_size();
    resize(width(), 630);
    ui->widget_lang_mode_->setMaximumHeight(150);
    ui->page_btn_layout_->setAlignment(ui->btn_show_login_, Qt::AlignHCenter);
    // The designer's sample values are not a user's.
    ui->user_name_->clear();
    ui->left_audio_quota_->clear();
    // The dictionary's title row appears with a dictionary result.
    text_trans_page_ = new Text_trans_page(worker_,
                                           {ui->input_text_to_trans_, ui->btn_clear_input_text_to_trans_,
                                            ui->btn_trans_input_text_, ui->combo_transtype_, ui->widget_dict_title_,
                                            ui->label_dict_entry_, ui->label_soundmark_, ui->label_display_trans_},
                                           this);

    init_settings_page();

    logged_in_icon_ = two_state_icon(":/icon/version3/user_head_green.png", ":/icon/version3/user_head_green.png");
    logged_out_icon_ = two_state_icon(":/icon/version3/user_head_gray.png", ":/icon/version3/user_head_green.png");
    init_navigation();
    init_instruction_page();
    init_links();
    init_for_selection();
    init_for_screenshot();
    init_for_sub_history();
    init_signals_for_strip();
    // The stored values replace the pages' defaults before the pages change the settings.
    show_settings();
    connect_settings();
    // The other windows as they are now.
    set_toggle_subtitle_frame_checkbox_without_slot(subtitle_window_ && subtitle_window_->isVisible());
    show_floating_window_button(is_floating_window_visible());

    constructed_ = true;
    emit ui->btn_show_login_->clicked();
}

Aggregate_form::~Aggregate_form()
{
    // The history outlives the hub.
    if (sub_history_)
        sub_history_->set_on_taken_over(nullptr);
    delete ui;
}

void Aggregate_form::adjust_font_size()
{
    ui->btn_toggle_tc_->setText("开始同传");
    // The captions are stored with three leading blanks; one stays between icon and text.
    for (QPushButton* b : {ui->btn_page_tongchuan_, ui->btn_screenshot_page_, ui->btn_page_text_trans_,
                           ui->btn_setting_, ui->btn_instruction_, ui->btn_show_floating_win_})
        b->setText(b->text().mid(2));
}

void Aggregate_form::init_navigation()
{
    for (QPushButton* b : {ui->btn_show_login_, ui->btn_page_tongchuan_, ui->btn_screenshot_page_,
                           ui->btn_page_text_trans_, ui->btn_setting_, ui->btn_instruction_,
                           ui->btn_show_floating_win_})
        style_navigation_button(b);

    connect(ui->btn_show_login_, &QPushButton::clicked, this, &Aggregate_form::btn_show_login_clicked);
    connect(ui->btn_page_tongchuan_, &QPushButton::clicked, this, &Aggregate_form::btn_page_tongchuan_clicked);
    connect(ui->btn_screenshot_page_, &QPushButton::clicked, this, &Aggregate_form::btn_screenshot_page_clicked);
    connect(ui->btn_page_text_trans_, &QPushButton::clicked, this, &Aggregate_form::btn_page_text_trans_clicked);
    connect(ui->btn_setting_, &QPushButton::clicked, this, &Aggregate_form::btn_setting_clicked);
    connect(ui->btn_instruction_, &QPushButton::clicked, this, &Aggregate_form::btn_instruction_clicked);
    connect(ui->btn_show_floating_win_, &QPushButton::clicked, this, &Aggregate_form::toggle_floating_window);
}

void Aggregate_form::init_instruction_page()
{
    // The help names the folder this run really uses, the home folder written as "~".
    QString dir = QDir::toNativeSeparators(data_dir_);
    const QString home = QDir::homePath();
    if (!home.isEmpty() && (dir == home || dir.startsWith(home + "/")))
        dir = "~" + dir.mid(home.size());
    const QString where = data_dir_.isEmpty() ? QString("(本次运行没有数据目录, 不保存)") : dir.toHtmlEscaped();
    ui->label_instruction_->setText(ui->label_instruction_->text().replace("{data_dir}", where));
}

// The account controls, for the application object.
void Aggregate_form::init_signals_for_strip()
{
    connect(ui->btn_get_auth_code_, &QPushButton::clicked, this, &Aggregate_form::send_auth_code_clicked);
    connect(ui->btn_login_, &QPushButton::clicked, this, &Aggregate_form::login_clicked);
    // Return in the code field logs in, unless a login is already under way.
    connect(ui->edit_auth_code, &QLineEdit::returnPressed, this, [this] {
        if (ui->btn_login_->isEnabled())
            emit login_clicked();
    });
    connect(ui->logout_link_, &QLabel::linkActivated, this, &Aggregate_form::logout_clicked);
    connect(ui->btn_weixin_, &QPushButton::clicked, this, &Aggregate_form::weixin_login_clicked);
    connect(ui->btn_qq_, &QPushButton::clicked, this, &Aggregate_form::qq_login_clicked);
    connect(ui->btn_toggle_tc_, &QPushButton::clicked, this, &Aggregate_form::toggle_task_clicked);
}

void Aggregate_form::init_links()
{
    for (QLabel* label : {ui->label_recharge_, ui->label_instruction_, ui->label_20})
        route_links_through_web_check(label);
    // "#logout" is the strip's to handle.
    ui->logout_link_->setOpenExternalLinks(false);
    ui->logout_link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

void Aggregate_form::show()
{
    QMainWindow::show();
    if (ui->stackedWidget->currentIndex() == page_user_info)
        emit fetch_quota();
}

void Aggregate_form::mark_current_button(QPushButton* own_button)
{
    for (QPushButton* b : {ui->btn_show_login_, ui->btn_page_tongchuan_, ui->btn_screenshot_page_,
                           ui->btn_page_text_trans_, ui->btn_setting_, ui->btn_instruction_})
        b->setEnabled(b != own_button);
}

void Aggregate_form::select_page(QPushButton* own_button, int index)
{
    mark_current_button(own_button);
    ui->stackedWidget->setCurrentIndex(index);
}

void Aggregate_form::show_account_page(Page page)
{
    select_page(ui->btn_show_login_, page);
}

void Aggregate_form::btn_show_login_clicked()
{
    if (logged_in_) {
        select_page(ui->btn_show_login_, page_user_info);
        ui->user_info_page_msg_->clear();
        emit fetch_quota();
    } else {
        select_page(ui->btn_show_login_, page_login);
        ui->msg_->clear();
    }
    detect_tc_status(0);
}

void Aggregate_form::btn_page_tongchuan_clicked()
{
    select_page(ui->btn_page_tongchuan_, page_tongchuan);
    declare_tc_status();
}

void Aggregate_form::btn_screenshot_page_clicked()
{
    select_page(ui->btn_screenshot_page_, page_screen_capture);
    detect_tc_status(0);
}

void Aggregate_form::btn_page_text_trans_clicked()
{
    select_page(ui->btn_page_text_trans_, page_text_trans);
    detect_tc_status(0);
}

void Aggregate_form::btn_setting_clicked()
{
    select_page(ui->btn_setting_, page_setting);
    detect_tc_status(0);
}

void Aggregate_form::btn_instruction_clicked()
{
    select_page(ui->btn_instruction_, page_instruction);
    detect_tc_status(0);
}

void Aggregate_form::need_to_login()
{
    mark_current_button(ui->btn_show_login_);
    if (logged_in_) {
        ui->user_info_page_msg_->setText(invalid_user_text);
        ui->stackedWidget->setCurrentIndex(page_user_info);
        emit fetch_quota();
    } else {
        ui->msg_->setText(login_first_text);
        ui->stackedWidget->setCurrentIndex(page_login);
    }
    // The quota was just asked for; the plain show does not ask again.
    QMainWindow::show();
    raise();
    activateWindow();
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void Aggregate_form::set_toggle_subtitle_frame_checkbox_without_slot(bool checked)
{
    const QSignalBlocker blocker(ui->toggle_subtitle_frame_);
    ui->toggle_subtitle_frame_->setChecked(checked);
}

void Aggregate_form::toggle_subtitle_frame(int state)
{
    if (state == Qt::Checked) {
        subtitle_window_->setWindowState(subtitle_window_->windowState() &
                                         ~(Qt::WindowMinimized | Qt::WindowMaximized));
        subtitle_window_->show();
        subtitle_window_->activateWindow();
    } else {
        subtitle_window_->hide();
    }
}

void Aggregate_form::place_on_strip_screen()
{
    // The first time in the middle of the strip's screen; afterwards where it was, but inside
    // that screen's usable area (a screen may have gone, or panels moved).
    QScreen* screen = subtitle_window_ ? subtitle_window_->screen() : nullptr;
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (!shown_before_) {
        QRect centred = frame;
        centred.moveCenter(area.center());
        move(inside_area(centred, area));
    } else if (!area.contains(frame)) {
        move(inside_area(frame, area));
    }
    shown_before_ = true;
}

void Aggregate_form::strip_shown()
{
    set_toggle_subtitle_frame_checkbox_without_slot(true);
    declare_tc_status();
}

void Aggregate_form::strip_hidden()
{
    set_toggle_subtitle_frame_checkbox_without_slot(false);
}

void Aggregate_form::strip_closing()
{
    set_toggle_subtitle_frame_checkbox_without_slot(false);
    detect_tc_status(2);
}

void Aggregate_form::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        place_on_strip_screen();
    QMainWindow::showEvent(event);
    declare_tc_status();
}

void Aggregate_form::closeEvent(QCloseEvent* event)
{
    // Some window of the program stays on screen.
    if (!subtitle_window_->isVisible()) {
        show_floating_window();
        detect_tc_status(1);
    }
    text_trans_page_->stop_dict_reading_in_this_win();
    QMainWindow::closeEvent(event);
}
