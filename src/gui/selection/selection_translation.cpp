/*
 * Drives selection translation: the hook reports a fresh selection and each mouse release, a
 * translate button appears beside the selection for a few seconds, and clicking it opens a popup
 * that the hub's text page later fills with the result. The button, popup and timer are built
 * together by make_windows, which every entry point except when_mouse_up calls first. The text
 * page is fetched through need_text_page_, which must end with attach_text_page setting page_,
 * because text_page() dereferences it. The on/off state is written in one place, set_on, which
 * keeps the hook, the popup's switch, the settings and the switched signal in step.
 */
#include "gui/selection/selection_translation.h"

#include "core/config/app_settings.h"
#include "core/dict/dict_view.h"
#include "core/dict/trans_view.h"
#include "core/selection/select_hook.h"
#include "gui/hub/text_trans_page.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translate_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

// How long an unclicked translate button stays up, in milliseconds.
constexpr int selection_button_ms = 5000;

QRect available_area_at(const QPoint& point)
{
    // A point off every screen gives null, so the primary screen's area is used instead.
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// A window that is up is hidden by a release of the left button outside it.
void hide_unless_released_inside(QWidget* window, const QPoint& point)
{
    // A window that is not explicitly hidden but still not visible is also hidden, so its state
    // agrees with what is on screen.
    if (!window->isHidden() && (!window->frameGeometry().contains(point) || !window->isVisible()))
        window->hide();
}

// Without a global mouse no click outside the popup is seen: the popup goes when the focus it
// was given leaves it, for another program or another of our windows, as a click there would
// have done.
void hide_when_focus_leaves(QWidget* popup, QObject* context)
{
    // Shared so every call of the lambda sees the same flag; the popup is hidden only after it has
    // once held the focus, so focus moving elsewhere before it is activated leaves it up.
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

Selection_translation::Selection_translation(Select_hook* hook, App_settings& settings,
                                             std::function<void()> need_text_page, QObject* parent)
    : QObject(parent), hook_(hook), settings_(settings), need_text_page_(std::move(need_text_page))
{
    if (hook_) {
        // Queued: the handler runs later from the event loop, not inside the hook's emit.
        connect(hook_, &Select_hook::selected_text_available, this, &Selection_translation::when_text_selected,
                Qt::QueuedConnection);
        connect(hook_, &Select_hook::mouse_up, this, &Selection_translation::when_mouse_up);
    }
    // set_on may still end up off if installing fails, and then writes off back to the settings.
    if (settings_.install_select_hook())
        set_on(true);
}

void Selection_translation::set_compositing(bool active)
{
    compositing_ = active;
    if (button_)
        button_->set_compositing(active);
}

void Selection_translation::make_windows()
{
    // popup_ guards all three objects, since they are only ever made together.
    if (popup_)
        return;
    button_ = new Selection_translate_button(nullptr);
    popup_ = new Selection_translate_window(nullptr);
    // Subordinate windows: closing one of them never ends the program.
    button_->setAttribute(Qt::WA_QuitOnClose, false);
    popup_->setAttribute(Qt::WA_QuitOnClose, false);
    button_->set_compositing(compositing_);
    popup_->set_switch_checked(on_);
    // Parented to this object, unlike the two windows, which the destructor deletes itself.
    button_timer_ = new QTimer(this);
    button_timer_->setObjectName("selection_button_timer");
    button_timer_->setSingleShot(true);
    button_timer_->setInterval(selection_button_ms);
    connect(button_timer_, &QTimer::timeout, button_, &QWidget::hide);

    connect(popup_, &Selection_translate_window::switch_state_changed, this, [this](int state) {
        // A state equal to on_ is ignored, so if set_switch_checked in set_on reports back here,
        // set_on is not entered again.
        if ((state == Qt::Checked) != on_)
            set_on(state == Qt::Checked);
    });
    // Where the hook follows the mouse, when_mouse_up hides the popup instead.
    if (hook_ && !hook_->follows_the_mouse())
        hide_when_focus_leaves(popup_, this);
    connect(button_, &Selection_translate_button::translate_clicked, this, &Selection_translation::start_translate);
    connect(popup_, &Selection_translate_window::show_text_trans_page_clicked, this,
            &Selection_translation::open_text_page);
    connect(popup_, &Selection_translate_window::link_activated, this, [this](const QString& link) {
        if (link == QLatin1String("show_more"))
            open_text_page();
    });
    connect(popup_, &Selection_translate_window::read_clicked, this, &Selection_translation::read_in_popup);
    connect(popup_, &Selection_translate_window::stop_dict_reading, this, &Selection_translation::stop_reading);
    // The page may be attached before or after the windows exist; attach_text_page makes this
    // connection in the other order.
    if (page_)
        connect(page_, &Text_trans_page::selection_reading_active, popup_,
                &Selection_translate_window::set_read_button_active);
}

Selection_translate_button* Selection_translation::button()
{
    make_windows();
    return button_;
}

Selection_translate_window* Selection_translation::popup()
{
    make_windows();
    return popup_;
}

Selection_translation::~Selection_translation()
{
    // Nothing would receive what the hook notices any more.
    if (hook_)
        hook_->uninstall();
    delete popup_;
    delete button_;
}

void Selection_translation::attach_text_page(Text_trans_page* page)
{
    page_ = page;
    connect(page_, &Text_trans_page::selection_result, this, &Selection_translation::show_result);
    if (popup_)
        connect(page_, &Text_trans_page::selection_reading_active, popup_,
                &Selection_translate_window::set_read_button_active);
}

Text_trans_page& Selection_translation::text_page()
{
    // need_text_page_ is expected to call attach_text_page, leaving page_ set.
    if (!page_)
        need_text_page_();
    return *page_;
}

void Selection_translation::set_on(bool on)
{
    // A requested on becomes off when there is no hook or it will not install, and the hook is
    // then uninstalled too.
    if (on && (!hook_ || !hook_->install()))
        on = false;
    if (!on && hook_)
        hook_->uninstall();
    on_ = on;
    if (popup_)
        popup_->set_switch_checked(on);
    settings_.set_install_select_hook(on);
    emit switched(on);
}

void Selection_translation::when_text_selected(const QString& selection, const QPoint& point)
{
    make_windows();
    selection_text_ = selection;
    // Offset from the reported point: a selection at (100, 200) puts the button at (105, 210).
    button_->move(point.x() + 5, point.y() + 10);
    button_->show();
    button_->raise();
    // Restarting on each selection gives the button a fresh five seconds.
    button_timer_->start();
}

void Selection_translation::when_mouse_up(const QPoint& point)
{
    // Before the windows exist there is nothing on screen to hide.
    if (!popup_)
        return;
    hide_unless_released_inside(button_, point);
    hide_unless_released_inside(popup_, point);
}

void Selection_translation::translate_in_popup(const QString& text, const QPoint& point)
{
    when_text_selected(text, point);
    start_translate();
}

void Selection_translation::start_translate()
{
    button_->hide();
    popup_->show_translating(selection_text_);
    // The popup opens where the button stood, moved so it fits the available area of that screen.
    const QPoint at = button_->pos();
    popup_->move_inside(at, available_area_at(at));
    popup_->show();
    popup_->raise();
    popup_->activateWindow();
    // The result comes back later through the page's selection_result signal into show_result.
    text_page().start_selection_translation(selection_text_);
}

void Selection_translation::show_result(bool ok, const QString& err, const QString& translation)
{
    make_windows();
    if (!ok) {
        popup_->show_failure(err);
        return;
    }
    std::string html;
    // A ready dictionary reply takes precedence over the plain translation; its second argument is
    // true only when there is selection text.
    if (page_->dict_status() == dict_ready) {
        build_small_dict_view(page_->dict_reply(), html);
        popup_->show_result(QString::fromStdString(html), !selection_text_.isEmpty());
    } else {
        build_small_trans_view(translation, html);
        popup_->show_result(QString::fromStdString(html), false);
    }
    // A longer result makes the popup taller; it stays inside the screen.
    const QPoint at = popup_->pos();
    popup_->move_inside(at, available_area_at(at));
}

void Selection_translation::read_in_popup()
{
    if (selection_text_.isEmpty())
        return;
    // The callback lets the page ask whether the popup is still visible while it reads.
    text_page().read_selection(selection_text_, [this] { return popup_->isVisible(); });
}

void Selection_translation::stop_reading()
{
    if (page_)
        page_->stop_selection_reading();
}

void Selection_translation::open_text_page()
{
    if (popup_)
        popup_->hide();
    // Emitted even when no text has been selected yet, with an empty string.
    emit text_page_wanted(selection_text_);
}
