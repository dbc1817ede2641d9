/*
 * Builds and wires the program's objects: the settings and stored token, the audio worker, the
 * strip, the launcher, the selection hook and translation, the account flow and the unseen-task
 * watch. The hub, its capture flow and the history store are created only when first needed,
 * through hub() and history(). Each connection touching them either checks they exist or goes
 * through those getters. The worker thread starts only after all connections exist. Settings are
 * written after a login, on logout (account keys only) and at shutdown, where queued sentences
 * reach the history before it is synced.
 */
#include "app/application.h"

#include "app/account_flow.h"
#include "app/startup_steps.h"
#include "core/history/history_store.h"
#include "core/log/private_files.h"
#include "core/placement/launcher_placement.h"
#include "core/selection/selection_placement.h"
#include "core/selection/select_hook.h"
#include "core/worker/audio_worker.h"
#include "core/worker/unseen_task_watch.h"
#include "gui/hub/aggregate_form.h"
#include "gui/screenshot/capture_flow.h"
#include "gui/screenshot/screenshot_page.h"
#include "gui/selection/context_menu_on_floating_window.h"
#include "gui/selection/floating_window.h"
#include "gui/selection/selection_translate_button.h"
#include "gui/selection/selection_translation.h"
#include "gui/strip/window1.h"
#include "platform/global_mouse.h"
#include "platform/text_selection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <chrono>
#include <easylogging++.h>

namespace {

// An empty data directory gives an empty settings path, which the write methods later treat as
// nothing to write. Otherwise both directories are created first.
QString settings_path_in(const QString& data_dir)
{
    if (data_dir.isEmpty())
        return {};
    make_private_dir(data_dir);
    make_private_dir(data_dir + "/settings");
    return data_dir + "/settings/mainwindow.ini";
}

}  // namespace

Application::Application(Desktop_services services, const QString& data_dir)
    : data_dir_(data_dir), settings_(settings_path_in(data_dir)), token_storage_(std::move(services.secrets)),
      worker_(std::make_unique<Audio_worker_thr>(std::move(services.audio)))
{
    // Settings are read before anything uses them: the token is restored through token storage,
    // and the vip flag and no-audio timeout come from the settings.
    settings_.read();
    worker_->account().set_user_token(token_storage_.restore(settings_).toStdString());
    worker_->account().set_vip(settings_.vip());
    worker_->no_audio_timeout_minutes = settings_.no_audio_timeout_minutes();

    // The selection hook exists only when a selection service is given; later code checks
    // select_hook_ for null.
    if (services.selection) {
        select_hook_ = std::make_unique<Select_hook>(std::move(services.mouse), std::move(services.selection));
        select_hook_->set_place_without_pointer([this] { return selection_place_without_pointer(); });
    }
    screen_capture_ = std::move(services.screen_capture);
    strip_ = std::make_unique<MainWindow>(*worker_, settings_);
    launcher_ = std::make_unique<Floating_window>(nullptr);
    const QRect screen = strip_->get_screen_rect();
    launcher_->set_screen_rect(screen);
    // The launcher starts at the position computed for the strip's screen and is then moved clear
    // of the strip. The event filter keeps it clear as the strip moves or resizes.
    launcher_->move(floating_window_position(screen, launcher_->size()));
    keep_launcher_clear();
    strip_->installEventFilter(this);

    Unseen_task_watch::Probes probes;
    probes.task_running = [this] { return worker_->is_task_running(); };
    probes.strip_visible = [this] { return strip_->isVisible(); };
    // The probe answers false while no hub exists.
    probes.hub_visible_on_interpretation_page = [this] { return hub_ && hub_->is_tongchuan_page_seen(); };
    probes.stop_task = [this](const char* msg) { worker_->post_break_task(msg); };
    watch_ = std::make_unique<Unseen_task_watch>(std::move(probes));

    // Translating a selection needs the hub's text page, which keeps the result for both.
    selection_ = std::make_unique<Selection_translation>(select_hook_.get(), settings_, [this] { hub(); });

    Account_flow::Hooks hooks;
    hooks.show_msg = [this](const QString& msg) { strip_->show_msg(msg); };
    hooks.save_logged_in = [this] { write_settings(); };
    hooks.save_logged_out = [this] { write_logged_out_settings(); };
    account_ = std::make_unique<Account_flow>(*worker_, strip_.get(), std::move(services.web_views), std::move(hooks));
    // The stored login counts as logged in whenever a token was restored, and the user name comes
    // from the settings.
    account_->show_stored_login(!worker_->account().user_token().empty(), settings_.user_name());

    connect_strip();
    connect_launcher();
    connect_selection();
    compositing_ = std::move(services.compositing);
    follow_compositing();

    // The worker starts last, so every signal it emits already has its connections.
    worker_->start(QThread::InheritPriority);
    worker_->spawn_check_update_info();
    worker_->spawn_mark_dau();
}

Application::~Application() = default;

QString Application::default_data_dir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

Sub_history_store& Application::history()
{
    // The history store is opened on first use, from add_to_history, task_running_changed or the
    // hub. write_settings and the task_stopped handler sync it only if it already exists.
    if (!history_) {
        history_ = std::make_unique<Sub_history_store>();
        history_->open(data_dir_);
    }
    return *history_;
}

Aggregate_form& Application::hub()
{
    if (!hub_)
        build_hub();
    return *hub_;
}

Capture_flow& Application::capture_flow()
{
    // Building the hub also builds the capture flow, so the pointer is valid only after this call.
    hub();
    return *capture_flow_;
}

void Application::build_hub()
{
    // The time from here to "hub on screen" is the hub's first opening (bench/startup_bench.sh).
    log_startup_step("hub wanted");
    const auto started = std::chrono::steady_clock::now();
    Aggregate_form::Services services;
    services.worker = worker_.get();
    services.settings = &settings_;
    services.history = [this]() -> Sub_history_store& { return history(); };
    services.watch = watch_.get();
    services.data_dir = data_dir_;
    hub_ = std::make_unique<Aggregate_form>(services, Aggregate_form::Peers{strip_.get(), launcher_.get()});
    // A new hub catches up on what it missed: whether a task is running, the account state through
    // attach_hub, and the selection's text page.
    hub_->show_task_running(strip_->is_task_running());
    account_->attach_hub(*hub_);
    selection_->attach_text_page(hub_->text_trans_page());
    capture_flow_ = std::make_unique<Capture_flow>(
        hub_.get(), Capture_flow::Strip{strip_.get(), [this] { strip_->hide(); }, [this] { strip_->show(); }});
    capture_flow_->set_screen_capture(screen_capture_.get());
    connect_hub();
    connect_capture();
    log_when_first_exposed(hub_.get(), "hub on screen");
    LOG(INFO) << "hub built in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
              << " ms";
}

// What the strip tells the hub and the watch; the hub hears it only once it exists, and reads
// the same state when it is built.
void Application::connect_strip()
{
    MainWindow* strip = strip_.get();
    connect(strip, &MainWindow::hub_wanted, this, &Application::show_hub);
    connect(strip, &MainWindow::quit_requested, this, &Application::quit_requested);
    // Showing the strip ticks the hub's subtitle checkbox without firing its slot, and declares
    // the task seen to the watch.
    connect(strip, &MainWindow::shown, this, [this] {
        if (hub_)
            hub_->set_toggle_subtitle_frame_checkbox_without_slot(true);
        watch_->declare();
    });
    connect(strip, &MainWindow::hidden, this, [this] {
        if (hub_)
            hub_->set_toggle_subtitle_frame_checkbox_without_slot(false);
    });
    connect(strip, &MainWindow::closing, this, [this] {
        if (hub_)
            hub_->set_toggle_subtitle_frame_checkbox_without_slot(false);
        // Closing the strip reports strip_closing to the watch.
        watch_->detect(Unseen_task_watch::strip_closing);
    });
    connect(strip, &MainWindow::task_running_changed, this, &Application::task_running_changed);
    // A subtitle on the strip is an interpretation someone sees.
    connect(worker_.get(), &Audio_worker_thr::show_subtitle, watch_.get(), &Unseen_task_watch::declare,
            Qt::QueuedConnection);
    // Every finished sentence goes into the history as it arrives, whether or not the hub has
    // ever been opened.
    connect(worker_.get(), &Audio_worker_thr::show_sub_in_history, this, &Application::add_to_history,
            Qt::QueuedConnection);
    // A finished task's sentences are on the medium at once, not a second later.
    connect(worker_.get(), &Audio_worker_thr::task_stopped, this, [this] {
        if (history_)
            history_->sync();
    });
    connect(worker_.get(), &Audio_worker_thr::need_to_login, this, &Application::need_to_login);
    // The strip calls this to learn whether the hub or the launcher is still on screen.
    strip->set_other_windows_open([this] { return (hub_ && hub_->isVisible()) || launcher_->isVisible(); });
    connect(&settings_, &App_settings::changed, this, [this](App_settings::Key key) {
        // Only the no-audio timeout is copied to the worker when it changes; other keys are
        // ignored here.
        if (key == App_settings::Key::no_audio_timeout_index)
            worker_->no_audio_timeout_minutes = settings_.no_audio_timeout_minutes();
    });
}

void Application::connect_hub()
{
    Aggregate_form* hub = hub_.get();
    connect(hub, &Aggregate_form::toggle_task_clicked, strip_.get(), &MainWindow::toggle_btn_clicked);
    connect(hub, &Aggregate_form::selection_switch_flipped, selection_.get(), &Selection_translation::set_on);
    if (select_hook_)
        connect(select_hook_.get(), &Select_hook::unavailable, hub, &Aggregate_form::show_selection_unavailable);
}

void Application::task_running_changed(bool running)
{
    // A task starting is where an interpretation session begins.
    if (running)
        history().begin_session();
    if (hub_)
        hub_->show_task_running(running);
}

void Application::add_to_history(const QString& text, const QString& trans)
{
    // This arrives queued from the worker, and the history store is created on the first sentence
    // even without a hub.
    history().add(text.toStdString(), trans.toStdString());
    if (hub_)
        hub_->sentence_added();
}

void Application::need_to_login()
{
    // The hub is built if necessary, so the login request has a page to appear on.
    hub().need_to_login();
}

void Application::connect_launcher()
{
    Floating_window* launcher = launcher_.get();
    Context_menu_on_floating_window* menu = launcher->context_menu();
    connect(launcher, &Floating_window::btn_xy_clicked, this, [this] { hub().floating_window_btn_xy_clicked(); });
    connect(launcher, &Floating_window::btn_screen_capture_clicked, this, &Application::start_screen_capture);
    connect(menu, &Context_menu_on_floating_window::show_subtitle_clicked, this, &Application::show_strip_from_launcher);
    connect(menu, &Context_menu_on_floating_window::show_subtitle_clicked, launcher,
            &Floating_window::close_context_menu);
    connect(menu, &Context_menu_on_floating_window::close_floating_win_clicked, this, &Application::close_launcher);
    connect(menu, &Context_menu_on_floating_window::quit_clicked, this, &Application::quit_requested);
}

void Application::connect_selection()
{
    Selection_translation* selection = selection_.get();
    Context_menu_on_floating_window* menu = launcher_->context_menu();
    connect(menu, &Context_menu_on_floating_window::toggle_sel_trans_clicked, selection, &Selection_translation::toggle);
    connect(selection, &Selection_translation::switched, launcher_.get(), &Floating_window::set_selection_translation_icon);
    connect(selection, &Selection_translation::switched, this, [this](bool on) {
        if (hub_)
            hub_->show_selection_switch(on);
    });
    connect(selection, &Selection_translation::text_page_wanted, this,
            [this](const QString& text) { hub().open_text_page_with(text); });
    // Where the hub is not built, the strip says why selection translation stays off.
    if (select_hook_)
        connect(select_hook_.get(), &Select_hook::unavailable, this, [this](const QString& message) {
            if (!hub_)
                strip_->show_msg(message);
        });
    // Switched on from the settings before these connections existed.
    launcher_->set_selection_translation_icon(selection->is_on());
}

void Application::show_strip_from_launcher()
{
    // The minimized and maximized flags are cleared so the strip returns at its normal size.
    strip_->setWindowState(strip_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    strip_->show();
    strip_->activateWindow();
}

void Application::close_launcher()
{
    // With a hub, closing goes through it; otherwise the launcher is closed directly.
    if (hub_)
        hub_->close_floating_window();
    else
        launcher_->close();
}

void Application::follow_compositing()
{
    if (!compositing_)
        return;
    const auto apply = [this](bool active) {
        LOG(INFO) << "compositing manager: " << (active ? "yes" : "no");
        strip_->set_compositing(active);
        launcher_->set_compositing(active);
        selection_->set_compositing(active);
    };
    // Applied at once for the current state, and again on each change.
    apply(compositing_->is_active());
    connect(compositing_.get(), &platform::Compositing::changed, this, apply);
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // Only moves and resizes of the strip matter, and the event is always passed on.
    if (watched == strip_.get() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        keep_launcher_clear();
    return QObject::eventFilter(watched, event);
}

void Application::keep_launcher_clear()
{
    if (!launcher_)
        return;
    const QPoint place =
        launcher_clear_of_strip(launcher_->frameGeometry(), strip_->frameGeometry(), strip_->get_screen_rect());
    // The launcher is moved only when the computed place differs from where it already is.
    if (place != launcher_->frameGeometry().topLeft())
        launcher_->move(place);
}

void Application::start_screen_capture()
{
    hub().start_screen_capture();
}

void Application::connect_capture()
{
    Capture_flow* flow = capture_flow_.get();
    Screenshot_page* page = hub_->screenshot_page();
    connect(hub_.get(), &Aggregate_form::screen_capture_wanted, flow, &Capture_flow::start_screen_capture);
    connect(hub_.get(), &Aggregate_form::hidden, flow, &Capture_flow::hub_hidden);
    connect(strip_.get(), &MainWindow::hidden, flow, &Capture_flow::on_subtitle_window_hidden);
    connect(flow, &Capture_flow::capture_starting, page, &Screenshot_page::prepare_for_capture);
    // The launcher stays on top of everything, the overlay included: it steps aside with the
    // other windows and comes back as it was.
    connect(flow, &Capture_flow::capture_starting, this, [this] {
        // Records whether the launcher was visible, so a completed or canceled capture shows it
        // again only in that case.
        launcher_hidden_for_capture_ = launcher_->isVisible();
        if (launcher_hidden_for_capture_)
            launcher_->hide();
    });
    const auto launcher_back = [this] {
        if (launcher_hidden_for_capture_)
            launcher_->show();
        launcher_hidden_for_capture_ = false;
    };
    connect(flow, &Capture_flow::capture_completed, this, launcher_back);
    connect(flow, &Capture_flow::capture_canceled, this, launcher_back);
    connect(flow, &Capture_flow::capture_completed, page, &Screenshot_page::capture_completed);
    connect(flow, &Capture_flow::capture_canceled, page, &Screenshot_page::capture_canceled);
    connect(flow, &Capture_flow::capture_failed, page, &Screenshot_page::capture_failed);
}

QPoint Application::selection_place_without_pointer() const
{
    // Beside the launcher where it is shown, else in a corner of the screen the strip is on.
    const QRect launcher = launcher_->isVisible() ? launcher_->frameGeometry() : QRect();
    // With no screen for either window, the primary screen is used, and with no screen at all a
    // 1280 by 800 area.
    QScreen* screen = launcher_->isVisible() ? launcher_->screen() : strip_->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    return place_without_pointer(launcher, Selection_translate_button::button_size(), area);
}

void Application::translate_selection_now()
{
    // Without a selection hook, the clipboard's selection mode is read. Text that is only
    // whitespace counts as nothing selected.
    const QString text = select_hook_ ? select_hook_->current_selection()
                                      : QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (text.trimmed().isEmpty()) {
        LOG(INFO) << "translate-selection: nothing is selected";
        strip_->show_msg(QStringLiteral("没有选中的文字: 请先选中要翻译的文字"));
        return;
    }
    selection_->translate_in_popup(text, selection_place_without_pointer());
}

void Application::perform(Cli_action action)
{
    LOG(INFO) << "command-line action " << request_line(action).trimmed().toStdString();
    switch (action) {
    case Cli_action::start:
        bring_to_front();
        break;
    case Cli_action::screenshot:
        start_screen_capture();
        break;
    case Cli_action::translate_selection:
        translate_selection_now();
        break;
    case Cli_action::show_hub:
        show_hub();
        break;
    case Cli_action::toggle_subtitles:
        // A visible, unminimized strip is hidden; otherwise the strip is brought to the front.
        if (strip_->isVisible() && !strip_->isMinimized())
            strip_->hide();
        else
            strip_->bring_to_front();
        break;
    }
}

void Application::show()
{
    strip_->show();
}

void Application::show_hub()
{
    hub();
    // The minimized flag is cleared and the active flag set before showing, so a minimized hub
    // comes back.
    hub_->setWindowState((hub_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    hub_->show();
    hub_->raise();
    hub_->activateWindow();
}

void Application::bring_to_front()
{
    strip_->bring_to_front();
    // The hub is brought forward only if it is already visible; a hidden or unbuilt hub stays that
    // way.
    if (hub_ && hub_->isVisible())
        show_hub();
}

bool Application::is_logged_in() const
{
    return account_->is_logged_in();
}

void Application::write_settings()
{
    // Without a settings path nothing is written, and the history is not synced either.
    if (settings_.path().isEmpty())
        return;
    // The user name, vip flag and token are copied from the account flow and the worker into the
    // settings; the token goes through token storage.
    settings_.set_user_name(account_->user_name());
    settings_.set_vip(worker_->account().is_vip());
    token_storage_.save(settings_, QString::fromStdString(worker_->account().user_token()));
    settings_.write();
    if (history_)
        history_->sync();
}

void Application::write_logged_out_settings()
{
    // The stored token is forgotten even without a settings file. Only the three account keys are
    // then written, all blank.
    token_storage_.forget();
    if (settings_.path().isEmpty())
        return;
    settings_.set_user_name(QString());
    settings_.set_token(QString());
    settings_.set_vip(false);
    settings_.write({App_settings::Key::user_name, App_settings::Key::token, App_settings::Key::vip});
}

void Application::shut_down(int ret)
{
    // A task that does not stop in time does not hold up the exit: the stopped event loop and
    // the worker's destructor end it.
    worker_->break_task();
    // Sentences the worker handed over just before the task stopped are still queued for the
    // history; they belong in it before it is put on the medium.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    write_settings();
    // The worker's io_context is stopped only after the settings and history are written.
    worker_->io_context().stop();
    LOG(INFO) << "after app.exec(), ret:" << ret;
}
