/*
 * Runs the worker thread: one io_context loop on which the interpretation task's coroutines, the
 * account calls and the text-translation and pronunciation helpers do their work. GUI-thread calls
 * either forward to the helpers or post closures onto the loop. The helpers' signals are relayed
 * by direct connections, so the worker's signals fire on the thread that emitted them. A task is
 * made of parts, and Task_part_guard clears a part's flag on exit and calls clean(). Once no part
 * runs, clean() emits task_stopped with the first error that set_exit_err recorded.
 */
#include "audio_worker.h"

#include "net/ssl_context.h"
#include "platform/com_init.h"
#include "settings_values.h"
#include "spawn_guarded.h"
#include "worker/pronunciation.h"
#include "worker/text_translation.h"

#include <QFile>
#include <QSettings>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdio>
#include <easylogging++.h>

namespace net = boost::asio;

Audio_worker_thr::Audio_worker_thr(std::shared_ptr<platform::Audio_system> audio)
    : audio_system_(audio ? std::move(audio) : platform::default_audio_system())
{
    qRegisterMetaType<QList<QString>>("QList<QString>");
    pending_samples.reserve(3200);
    sending_samples.reserve(3200);
    ws_stream = std::make_shared<Ws_stream>(ioc_, g_ssl_ctx);
    ws_stream->binary(true);

    text_translation_ = std::make_unique<Text_translation>(ioc_, account_);
    connect(text_translation_.get(), &Text_translation::when_translate_text_return, this,
            &Audio_worker_thr::when_translate_text_return, Qt::DirectConnection);
    connect(text_translation_.get(), &Text_translation::need_to_login, this, &Audio_worker_thr::need_to_login,
            Qt::DirectConnection);
    connect(text_translation_.get(), &Text_translation::enable_combo_transtype, this,
            &Audio_worker_thr::enable_combo_transtype, Qt::DirectConnection);
    pronunciation_ = std::make_unique<Pronunciation>(ioc_);
    connect(pronunciation_.get(), &Pronunciation::dict_audio_downloaded, this, &Audio_worker_thr::dict_audio_downloaded,
            Qt::DirectConnection);
}

Audio_worker_thr::~Audio_worker_thr()
{
    // Set before stopping, so that guards of coroutines unwound while ioc_ is torn down skip both
    // their flag and clean().
    destroying_ = true;
    stop_thr();
}

void Audio_worker_thr::run()
{
    const platform::Com_result com = platform::com_initialize();
    // Without COM the thread ends here, and nothing posted to ioc_ is ever run.
    if (!com.ok) {
        std::printf("CoInitialize failed: hr = 0x%08lx\n", static_cast<unsigned long>(com.hr));
        return;
    }
    load_data();

    // The guard keeps run() from returning while no handler is queued, so only ioc_.stop() ends
    // the loop.
    auto work = net::make_work_guard(ioc_);
    // A handler that throws would otherwise end the loop and with it every later request.
    for (;;) {
        try {
            ioc_.run();
            // A normal return means the loop was stopped. After a throw, run() is called again and
            // carries on with the handlers still queued.
            break;
        } catch (const std::exception& e) {
            LOG(ERROR) << "worker event loop: " << e.what();
        }
    }
    work.reset();
    platform::com_uninitialize();
}

void Audio_worker_thr::load_data()
{
    text_translation_->load_data();
}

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

bool Audio_worker_thr::is_task_running() const
{
    // Both spawn_task and break_task decide on this: a task runs while any of the four part flags
    // or either pacing component is still running.
    return capture_running || read_running || write_running || pong_running || zh_subtitle_status.running()
        || text_trans_queue.running();
}

bool Audio_worker_thr::spawn_task()
{
    if (is_task_running()) {
        emit show_msg("语音翻译任务尚未停止");
        return false;
    }
    // An empty token means nobody is logged in.
    if (account_.user_token().empty()) {
        emit show_msg("请先登录");
        return false;
    }
    stop_requested = false;

    std::shared_ptr<platform::Audio_device> device;
    // Without an audio system, hr is -1 and the start is refused just like a failed device lookup.
    const long hr = audio_system_ ? audio_system_->get_default_device(use_system_audio, device) : -1;
    if (hr != 0 || !device) {
        LOG(ERROR) << "failed to get_default_device, hr_ = " << hr;
        emit show_msg("打开音频设备出错, 请检查你的音频设备");
        return false;
    }

    // The task counts as running from here on, so a second start is refused at once.
    write_running = true;
    // do_write gets its own strand, and the lambda's copy of the shared_ptr keeps the device alive
    // as long as the coroutine.
    spawn_guarded(net::make_strand(ioc_), "do_write",
                  [this, device](net::yield_context yield) { do_write(device, yield); });
    return true;
}

bool Audio_worker_thr::break_task()
{
    if (!is_task_running())
        return true;
    stop_requested = true;
    net::post(ioc_, [this] { close_objects_in_task(); });
    // The close runs on the worker thread while this thread polls every 20 ms for 50 rounds, about
    // one second. False means a part still runs after that.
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
    // Recording the reason first makes it the task's error, unless an earlier one was kept.
    net::post(ioc_, [this, msg] {
        set_exit_err(msg);
        stop_requested = true;
        close_objects_in_task();
    });
}

void Audio_worker_thr::post_authorization_info(const std::string& token, bool vip)
{
    net::post(ioc_, [this, token, vip] {
        account_.set_user_token(token);
        account_.set_vip(vip);
        // A new token is followed at once by a fresh JWT, generated on the worker thread.
        spawn_gen_new_jwt();
    });
}

void Audio_worker_thr::post_logout()
{
    net::post(ioc_, [this] {
        account_.reset_data();
        emit logouted();
    });
}

void Audio_worker_thr::set_exit_err(const std::string& msg)
{
    LOG(ERROR) << "task finished, err_msg:" << msg;
    // Only the first message is kept: a read failure followed by a write failure reports the read
    // failure in task_stopped.
    if (exit_err_.isEmpty())
        exit_err_ = QString::fromStdString(msg);
}

void Audio_worker_thr::clean()
{
    stop_requested = true;
    // The last part to end finds nothing running and reports the stop. An earlier part closes the
    // task's objects instead, so the remaining parts wake from their waits and end.
    if (!is_task_running()) {
        emit task_stopped(exit_err_);
    } else if (!objects_closed_) {
        close_objects_in_task();
        objects_closed_ = true;
    }
}

void Audio_worker_thr::close_objects_in_task()
{
    resolver.cancel();
    boost::system::error_code ignored;
    auto& socket = boost::beast::get_lowest_layer(*ws_stream);
    // Shutting down the TCP layer under TLS and the websocket makes pending reads and writes fail,
    // which ends the coroutines waiting on them. Errors are ignored because the socket may already
    // be closed.
    socket.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    // These calls report failure by throwing system_error, which is logged and shown instead of
    // escaping into the loop.
    try {
        zh_subtitle_status.break_show_coro_throw();
        text_trans_queue.break_show_coro_throw();
        capture_timer.cancel();
        send_timer.cancel();
        pong_timer.cancel();
    } catch (const boost::system::system_error& e) {
        LOG(ERROR) << "timer cancel" << ": " << e.what();
        emit show_msg(QString("error when cancel timer, ") + QString::fromUtf8(e.what()));
    }
}

void Audio_worker_thr::read_settings(QSettings& settings)
{
    // write_settings uses the same group and keys. Without saved values the token is empty and vip
    // is false.
    settings.beginGroup("audio_worker_thr");
    account_.set_user_token(settings_string(settings, "token", QString()).toStdString());
    account_.set_vip(settings_bool(settings, "vip", false));
    settings.endGroup();
}

void Audio_worker_thr::write_settings(QSettings& settings)
{
    settings.beginGroup("audio_worker_thr");
    settings.setValue("token", QString::fromStdString(account_.user_token()));
    settings.setValue("vip", account_.is_vip());
    settings.endGroup();
}

void Audio_worker_thr::stop_thr()
{
    stop_requested = true;
    // Stopping the loop makes run() return. If the thread has not ended within 3 s, it is
    // terminated and waited for once more.
    ioc_.stop();
    if (!wait(3000)) {
        terminate();
        wait(3000);
    }
}

Audio_worker_thr::Task_part_guard::Task_part_guard(Audio_worker_thr* worker, std::atomic<bool>& flag)
    : worker_(worker), flag_(flag)
{
    // Raised on construction, so the part counts as running from its start.
    flag_ = true;
}

Audio_worker_thr::Task_part_guard::~Task_part_guard()
{
    if (worker_->destroying_)
        return;
    // Cleared before clean(), so the last part to end sees no task running and emits task_stopped.
    flag_ = false;
    worker_->clean();
}
