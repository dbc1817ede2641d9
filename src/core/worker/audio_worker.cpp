/*
 * Owns the worker thread's io_context and the objects that work on it; it forwards each GUI call
 * to the object in charge and re-emits their signals as its own. run() keeps the loop alive with a
 * work guard and runs it again after a handler throws; stop_thr() stops it, terminating the thread
 * if it does not finish in time. The interpretation task is the one object replaced over time:
 * spawn_task() builds a new one from the current settings and login, and break_task(),
 * post_break_task() and the destructor stop it.
 */
#include "core/worker/audio_worker.h"

#include "core/config/global_conf.h"
#include "core/account/jwt_authorization.h"
#include "platform/audio_device.h"
#include "core/worker/account_requests.h"
#include "core/worker/housekeeping.h"
#include "core/worker/image_translation.h"
#include "core/worker/interpretation_task.h"
#include "core/worker/pronunciation.h"
#include "core/worker/text_translation.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <easylogging++.h>

namespace net = boost::asio;

// ioc_ is the first declared member, so it exists before these objects take it; account_ is built
// before every object that takes *account_.
Audio_worker_thr::Audio_worker_thr(std::shared_ptr<platform::Audio_system> audio)
    : audio_system_(std::move(audio)),
      account_(std::make_unique<Jwt_authorization>(ioc_, g_conf_login_host, g_conf_login_port,
                                                   g_conf_login_target_send_sms_code,
                                                   g_conf_login_target_login_by_code)),
      housekeeping_(std::make_unique<Housekeeping>(ioc_, *account_)),
      account_requests_(std::make_unique<Account_requests>(ioc_, *account_, *housekeeping_)),
      text_translation_(std::make_unique<Text_translation>(ioc_, *account_)),
      pronunciation_(std::make_unique<Pronunciation>(ioc_))
{
    // The owned objects' signals are the worker's, emitted on the worker thread.
    const auto direct = Qt::DirectConnection;
    // Direct connections make each forwarded signal fire on the thread that emits the original,
    // with no queued step in between.
    connect(account_requests_.get(), &Account_requests::login_err, this, &Audio_worker_thr::login_err, direct);
    connect(account_requests_.get(), &Account_requests::login_succ, this, &Audio_worker_thr::login_succ, direct);
    connect(account_requests_.get(), &Account_requests::send_auth_code_err, this,
            &Audio_worker_thr::send_auth_code_err, direct);
    connect(account_requests_.get(), &Account_requests::logouted, this, &Audio_worker_thr::logouted, direct);
    connect(account_requests_.get(), &Account_requests::set_quota_msg, this, &Audio_worker_thr::set_quota_msg,
            direct);
    connect(housekeeping_.get(), &Housekeeping::show_updating, this, &Audio_worker_thr::show_updating, direct);
    connect(text_translation_.get(), &Text_translation::when_translate_text_return, this,
            &Audio_worker_thr::when_translate_text_return, direct);
    connect(text_translation_.get(), &Text_translation::need_to_login, this, &Audio_worker_thr::need_to_login, direct);
    connect(text_translation_.get(), &Text_translation::enable_combo_transtype, this,
            &Audio_worker_thr::enable_combo_transtype, direct);
    connect(pronunciation_.get(), &Pronunciation::dict_audio_downloaded, this, &Audio_worker_thr::dict_audio_downloaded,
            direct);

    // Registered under its name so that a QList<QString> argument, as in show_subtitle, can be
    // queued to receivers on other threads.
    qRegisterMetaType<QList<QString>>("QList<QString>");

    image_translation_ = std::make_unique<Image_translation>(ioc_, *account_);
    connect(image_translation_.get(), &Image_translation::when_image_trans_return, this,
            &Audio_worker_thr::when_image_trans_return, direct);
    connect(image_translation_.get(), &Image_translation::when_translate_text_for_image_return, this,
            &Audio_worker_thr::when_translate_text_for_image_return, direct);
    connect(image_translation_.get(), &Image_translation::need_to_login, this, &Audio_worker_thr::need_to_login,
            direct);
}

Audio_worker_thr::~Audio_worker_thr()
{
    // stop_thr() comes first, so the loop no longer runs when the task is abandoned and the
    // members are destroyed.
    stop_thr();
    // Destroying the stopped loop unwinds the task's suspended coroutines; their ends must not
    // report into a worker that is going away.
    if (task_)
        task_->abandon();
}

void Audio_worker_thr::run()
{
    // The work guard keeps run() from returning while the loop is idle; with it, only ioc_.stop()
    // ends the loop.
    auto work = net::make_work_guard(ioc_);
    // A handler that throws would otherwise end the loop and with it every later request.
    for (;;) {
        try {
            ioc_.run();
            // A normal return means the loop was stopped; after an exception the loop runs again
            // with the handlers it still holds.
            break;
        } catch (const std::exception& e) {
            LOG(ERROR) << "worker event loop: " << e.what();
        }
    }
    work.reset();
}

// From here on each call is passed unchanged to the owned object that does the work, still on the
// calling thread.
void Audio_worker_thr::spawn_translate_text(const QString& text, const std::string& trans_type, int text_source)
{
    text_translation_->spawn_translate_text(text, trans_type, text_source);
}

void Audio_worker_thr::get_trans_result(QString& translation, Dict_request_status& status, nlohmann::json& dict,
                                        std::string& extra)
{
    text_translation_->get_trans_result(translation, status, dict, extra);
}

void Audio_worker_thr::spawn_request_audio_for_text(const std::string& text, unsigned long request_number)
{
    pronunciation_->spawn_request_audio_for_text(text, request_number);
}

void Audio_worker_thr::get_dict_audio_for_text(QByteArray& out)
{
    pronunciation_->get_dict_audio_for_text(out);
}

void Audio_worker_thr::spawn_trans_image(const QImage& image, const std::string& trans_type)
{
    image_translation_->spawn_trans_image(image, trans_type);
}

void Audio_worker_thr::spawn_trans_image(const QByteArray& bytes, const std::string& trans_type,
                                         const std::string& format)
{
    image_translation_->spawn_trans_image(bytes, trans_type, format);
}

void Audio_worker_thr::spawn_trans_image(QByteArray&& bytes, const std::string& trans_type, const std::string& format)
{
    image_translation_->spawn_trans_image(std::move(bytes), trans_type, format);
}

bool Audio_worker_thr::has_image_bytes_to_trans()
{
    return image_translation_->has_image_bytes_to_trans();
}

bool Audio_worker_thr::parse_image_trans_result(OCR_trans_result_list& list)
{
    return image_translation_->parse_image_trans_result(list);
}

void Audio_worker_thr::spawn_translate_text_for_image(const QString& text, const std::string& trans_type)
{
    image_translation_->spawn_translate_text_for_image(text, trans_type);
}

void Audio_worker_thr::get_trans_text_for_image(QString& out)
{
    image_translation_->get_trans_text_for_image(out);
}

bool Audio_worker_thr::is_task_running() const
{
    // False before the first task exists.
    return task_ && task_->running();
}

bool Audio_worker_thr::spawn_task()
{
    if (is_task_running()) {
        emit show_msg("语音翻译任务尚未停止");
        return false;
    }
    // The settings are copied into Task_settings, so later changes to trans_type, skip_trans or
    // use_system_audio do not reach a running task; only no_audio_timeout_minutes is shared,
    // through a pointer.
    Task_settings settings;
    settings.user_token = account_->user_token();
    // Without a user token there is no login, and no device is opened.
    if (settings.user_token.empty()) {
        emit show_msg("请先登录");
        return false;
    }

    std::shared_ptr<platform::Audio_device> device;
    // -1 marks the lack of an audio system; any non-zero result or a null device aborts the start.
    const long hr = audio_system_ ? audio_system_->get_default_device(use_system_audio, device) : -1;
    if (hr != 0 || !device) {
        LOG(ERROR) << "no sound device: " << hr;
        emit show_msg("打开音频设备出错, 请检查你的音频设备");
        return false;
    }

    settings.trans_type = trans_type;
    settings.use_system_audio = use_system_audio;
    settings.skip_trans = skip_trans;
    settings.vip = account_->is_vip();
    // The task reads the worker's atomic itself, so a change made while it runs takes effect at
    // its next capture pass.
    settings.no_audio_timeout_minutes = &no_audio_timeout_minutes;
    settings.capture_minute_ms = capture_minute_ms;
    settings.pong_interval_ms = pong_interval_ms;

    Task_events events;
    // Each callback captures this and turns a task event into one of the worker's signals.
    events.show_subtitle = [this](const QString& text, const QString& trans) { emit show_subtitle({text, trans}); };
    events.show_sub_in_history = [this](const QString& text, const QString& trans) {
        emit show_sub_in_history(text, trans);
    };
    events.show_msg = [this](const QString& msg) { emit show_msg(msg); };
    // The task's exit error text is passed on as task_stopped's message.
    events.ended = [this](const QString& exit_err) { emit task_stopped(exit_err); };

    // The previous task has ended; it is let go on the worker thread, where its objects were used.
    if (task_)
        net::post(ioc_, [previous = std::move(task_)] {});
    task_ = std::make_shared<Interpretation_task>(ioc_, std::move(settings), std::move(events));
    // The task counts as running from here on, so a second start is refused at once.
    task_->start(device);
    return true;
}

bool Audio_worker_thr::break_task()
{
    // No task, or one that has already ended, counts as stopped at once.
    if (!is_task_running())
        return true;
    // The stop request is made on the GUI thread, while closing the task's objects is posted to
    // the worker thread.
    task_->request_stop();
    net::post(ioc_, [task = task_] { task->close_objects_in_task(); });
    // Polls up to 50 times at 20 ms, about one second in all, and returns false if the task is
    // still running after that.
    for (int i = 0; i < 50; ++i) {
        QThread::msleep(20);
        if (!is_task_running())
            return true;
    }
    return false;
}

void Audio_worker_thr::post_break_task(const std::string& msg)
{
    if (!is_task_running())
        return;
    // The copied shared_ptr keeps the task alive until the handler runs, even if task_ is replaced
    // in the meantime.
    net::post(ioc_, [task = task_, msg] { task->stop_with(msg); });
}

void Audio_worker_thr::post_authorization_info(const std::string& token, bool vip)
{
    account_requests_->post_authorization_info(token, vip);
}

void Audio_worker_thr::post_logout()
{
    account_requests_->post_logout();
}

void Audio_worker_thr::spawn_send_auth_code(const std::string& phone, const std::string& area_code)
{
    account_requests_->spawn_send_auth_code(phone, area_code);
}

void Audio_worker_thr::spawn_login_with_auth_code(const std::string& phone, const std::string& code)
{
    account_requests_->spawn_login_with_auth_code(phone, code);
}

void Audio_worker_thr::spawn_fetch_quota()
{
    account_requests_->spawn_fetch_quota();
}

void Audio_worker_thr::spawn_gen_new_jwt()
{
    account_requests_->spawn_gen_new_jwt();
}

void Audio_worker_thr::spawn_mark_dau()
{
    housekeeping_->spawn_mark_dau();
}

void Audio_worker_thr::spawn_check_update_info()
{
    housekeeping_->spawn_check_update_info();
}

void Audio_worker_thr::stop_thr()
{
    if (task_)
        task_->request_stop();
    ioc_.stop();
    // Waits up to 3 s for run() to return; a thread still running after that is terminated and
    // waited for up to 3 s more.
    if (!wait(3000)) {
        terminate();
        wait(3000);
    }
}
