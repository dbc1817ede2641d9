// The hub's side of selection translation: the switch shared by the text page, the popup and
// the launcher's menu; the translate button beside a fresh selection; the popup.
#include "gui/hub/aggregate_form.h"

#include "core/dict/dict_view.h"
#include "core/dict/trans_view.h"
#include "gui/hub/text_trans_page.h"
#include "core/selection/select_hook.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translate_window.h"
#include "ui_aggregate_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

constexpr int selection_button_ms = 5000;

QRect available_area_at(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// A window that is up is hidden by a release of the left button outside it.
void hide_unless_released_inside(QWidget* window, const QPoint& point)
{
    if (!window->isHidden() && (!window->frameGeometry().contains(point) || !window->isVisible()))
        window->hide();
}

// Without a global mouse no click outside the popup is seen: the popup goes when the focus it
// was given leaves it, for another program or another of our windows, as a click there would
// have done.
void hide_when_focus_leaves(QWidget* popup, QObject* context)
{
    auto had_focus = std::make_shared<bool>(false);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, context, [popup, had_focus](QWindow* focus) {
        if (popup->isHidden()) {
            *had_focus = false;
            return;
        }
        if (focus && focus == popup->windowHandle()) {
            *had_focus = true;
        } else if (*had_focus) {
            *had_focus = false;
            popup->hide();
        }
    });
}

}  // namespace

void Aggregate_form::set_compositing(bool active)
{
    selection_button_->set_compositing(active);
}

void Aggregate_form::init_for_selection()
{
    selection_button_ = new Selection_translate_button(nullptr);
    selection_window_ = new Selection_translate_window(nullptr);
    // Subordinate windows: closing one of them never ends the program.
    selection_button_->setAttribute(Qt::WA_QuitOnClose, false);
    selection_window_->setAttribute(Qt::WA_QuitOnClose, false);
    selection_button_timer_ = new QTimer(this);
    selection_button_timer_->setObjectName("selection_button_timer");
    selection_button_timer_->setSingleShot(true);
    selection_button_timer_->setInterval(selection_button_ms);
    connect(selection_button_timer_, &QTimer::timeout, this, &Aggregate_form::hide_selection_translate_button);

    connect(ui->toggle_sel_trans_, &QCheckBox::stateChanged, this, &Aggregate_form::toggle_sel_trans);
    connect(selection_window_, &Selection_translate_window::switch_state_changed, this,
            &Aggregate_form::toggle_sel_trans3);
    if (select_hook_) {
        connect(select_hook_, &Select_hook::selected_text_available, this, &Aggregate_form::when_text_selected,
                Qt::QueuedConnection);
        connect(select_hook_, &Select_hook::mouse_up, this, &Aggregate_form::when_mouse_up);
        // The switch is turned back off by toggle_sel_trans; the page says why.
        connect(select_hook_, &Select_hook::unavailable, ui->label_display_trans_, &QLabel::setText);
        if (!select_hook_->follows_the_mouse())
            hide_when_focus_leaves(selection_window_, this);
    }
    connect(selection_button_, &Selection_translate_button::translate_clicked, this,
            &Aggregate_form::start_selection_translate);
    connect(selection_window_, &Selection_translate_window::show_text_trans_page_clicked, this,
            &Aggregate_form::activate_text_trans_page);
    connect(selection_window_, &Selection_translate_window::link_activated, this,
            &Aggregate_form::small_view_link_activated);
    connect(text_trans_page_, &Text_trans_page::selection_result, this,
            &Aggregate_form::show_selection_translate_result);
    connect(selection_window_, &Selection_translate_window::read_clicked, this,
            &Aggregate_form::read_in_selection_translate_window);
    connect(selection_window_, &Selection_translate_window::stop_dict_reading, this,
            &Aggregate_form::stop_dict_reading_in_selection_translate_window);
    connect(text_trans_page_, &Text_trans_page::selection_reading_active, selection_window_,
            &Selection_translate_window::set_read_button_active);
}

void Aggregate_form::toggle_sel_trans(int state)
{
    if (state == Qt::Checked) {
        if (!select_hook_ || !select_hook_->install()) {
            // Runs this again with the box off.
            ui->toggle_sel_trans_->setChecked(false);
            return;
        }
        selection_window_->set_switch_checked(true);
    } else {
        if (select_hook_)
            select_hook_->uninstall();
        selection_window_->set_switch_checked(false);
    }
    const bool on = state == Qt::Checked;
    settings_->set_install_select_hook(on);
    emit selection_translation_switched(on);
}

void Aggregate_form::toggle_sel_trans2()
{
    ui->toggle_sel_trans_->setChecked(!ui->toggle_sel_trans_->isChecked());
}

void Aggregate_form::toggle_sel_trans3(int state)
{
    if ((state == Qt::Checked) != ui->toggle_sel_trans_->isChecked())
        ui->toggle_sel_trans_->setChecked(!ui->toggle_sel_trans_->isChecked());
}

void Aggregate_form::when_text_selected(const QString& selection, const QPoint& point)
{
    selection_text_ = selection;
    selection_button_->move(point.x() + 5, point.y() + 10);
    selection_button_->show();
    selection_button_->raise();
    selection_button_timer_->start();
}

void Aggregate_form::when_mouse_up(const QPoint& point)
{
    hide_unless_released_inside(selection_button_, point);
    hide_unless_released_inside(selection_window_, point);
}

void Aggregate_form::hide_selection_translate_button()
{
    selection_button_->hide();
}

void Aggregate_form::translate_in_popup(const QString& text, const QPoint& point)
{
    when_text_selected(text, point);
    start_selection_translate();
}

void Aggregate_form::start_selection_translate()
{
    hide_selection_translate_button();
    selection_window_->show_translating(selection_text_);
    const QPoint at = selection_button_->pos();
    selection_window_->move_inside(at, available_area_at(at));
    selection_window_->show();
    selection_window_->raise();
    selection_window_->activateWindow();
    text_trans_page_->start_selection_translation(selection_text_);
}

void Aggregate_form::show_selection_translate_result(bool ok, const QString& err, const QString& translation)
{
    if (!ok) {
        selection_window_->show_failure(err);
        return;
    }
    std::string html;
    if (text_trans_page_->dict_status() == dict_ready) {
        build_small_dict_view(text_trans_page_->dict_reply(), html);
        selection_window_->show_result(QString::fromStdString(html), !selection_text_.isEmpty());
    } else {
        build_small_trans_view(translation, html);
        selection_window_->show_result(QString::fromStdString(html), false);
    }
    // A longer result makes the popup taller; it stays inside the screen.
    const QPoint at = selection_window_->pos();
    selection_window_->move_inside(at, available_area_at(at));
}

void Aggregate_form::read_in_selection_translate_window()
{
    if (selection_text_.isEmpty())
        return;
    text_trans_page_->read_selection(selection_text_, [this] { return selection_window_->isVisible(); });
}

void Aggregate_form::stop_dict_reading_in_selection_translate_window()
{
    text_trans_page_->stop_selection_reading();
}

void Aggregate_form::activate_text_trans_page()
{
    selection_window_->hide();
    btn_page_text_trans_clicked();
    // The selection goes along: the page shows it and its translation.
    if (!selection_text_.isEmpty()) {
        ui->input_text_to_trans_->setText(selection_text_);
        text_trans_page_->trans_input_text();
    }
    show();
    activateWindow();
    raise();
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void Aggregate_form::small_view_link_activated(const QString& link)
{
    if (link == QLatin1String("show_more"))
        activate_text_trans_page();
}
