#pragma once
// The program's one background worker: a QThread running one io_context, on which every network
// exchange and the audio capture run as stackful coroutines. Windows call spawn_*/post_* on the
// GUI thread (they only schedule work) and get results back through the signals.
#include "dict/dict_request_status.h"
#include "global_conf.h"
#include "jwt_authorization.h"
#include "platform/audio_device.h"
#include "subtitle/en_subtitle_status.h"
#include "subtitle/ja_subtitle_status.h"
#include "subtitle/text_trans_queue.h"
#include "subtitle/zh_subtitle_status.h"

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class QSettings;
class Pronunciation;
class Text_translation;

class Audio_worker_thr : public QThread {
    Q_OBJECT
public:
    using Ws_stream = boost::beast::websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

    // `audio` is the sound server to capture from; null means the desktop's default.
    explicit Audio_worker_thr(std::shared_ptr<platform::Audio_system> audio = nullptr);
    ~Audio_worker_thr() override;

    // Interpretation task control (GUI thread).
    bool spawn_task();
    bool break_task();
    void post_break_task(const std::string& msg);
    bool is_task_running() const;

    // Account (GUI thread).
    void post_authorization_info(const std::string& token, bool vip);
    void post_logout();
    void spawn_send_auth_code(const std::string& phone, const std::string& area_code);
    void spawn_login_with_auth_code(const std::string& phone, const std::string& code);
    void spawn_fetch_quota();
    void spawn_gen_new_jwt();
    // Housekeeping (GUI or worker thread).
    void spawn_mark_dau();
    void spawn_check_update_info();

    // Text translation with the dictionary (GUI thread).
    void spawn_translate_text(const QString& text, const std::string& trans_type, int text_source);
    void get_trans_result(QString& translation, Dict_request_status& status, nlohmann::json& dict, std::string& extra);
    // Pronunciation audio (GUI thread): `request_number` grows with every request; only the
    // newest is served.
    void spawn_request_audio_for_text(const std::string& text, unsigned long request_number);
    void get_dict_audio_for_text(QByteArray& out);

    // Coroutine bodies of the spawn_* above (worker thread).
    void fetch_quota(boost::asio::yield_context yield);
    void mark_dau(boost::asio::yield_context yield);
    void check_update_info(boost::asio::yield_context yield);

    void read_settings(QSettings& settings);
    void write_settings(QSettings& settings);

    void stop_thr();

    boost::asio::io_context& io_context() { return ioc_; }
    Jwt_authorization& account() { return account_; }

    // Task settings, written by the subtitle window while no task runs.
    std::string trans_type;
    std::atomic<bool> use_system_audio{true};
    std::atomic<int> no_audio_timeout_minutes{5};
    // Length of a minute in the silence rule, in ms; only tests shorten it.
    int capture_minute_ms = 60000;
    // Keep-alive interval of the interpretation stream, in ms; only tests shorten it.
    int pong_interval_ms = 10000;
    std::atomic<bool> skip_trans{false};

    // Worker thread: records the task's first error; later ones are only logged.
    void set_exit_err(const std::string& msg);
    // Worker thread: the last action of each coroutine of a task.
    void clean();
    // Worker thread: closes the task's sockets and cancels its waits.
    void close_objects_in_task();

    // Marks one part of a task as running for its lifetime; on exit clears the flag and calls
    // clean(). Does nothing while the worker is being destroyed, when suspended coroutines are
    // unwound and the members they would touch may already be gone.
    class Task_part_guard {
    public:
        Task_part_guard(Audio_worker_thr* worker, std::atomic<bool>& flag);
        ~Task_part_guard();
        Task_part_guard(const Task_part_guard&) = delete;
        Task_part_guard& operator=(const Task_part_guard&) = delete;

    private:
        Audio_worker_thr* worker_;
        std::atomic<bool>& flag_;
    };

signals:
    void show_msg(const QString& msg);
    void show_subtitle(QList<QString> subtitle_pair);
    void task_stopped(const QString& msg);
    void login_err(const QString& err);
    void login_succ(const QString& user_name, float left_money, bool is_vip);
    void send_auth_code_err(const QString& err);
    void logouted();
    void set_quota_msg(const QString& quota_msg);
    void show_updating(const QString& version, const QString& installer_url, bool required);
    void when_image_trans_return(bool ok, const QByteArray& err);
    void when_translate_text_for_image_return(bool ok, const QByteArray& err_bytes);
    void when_translate_text_return(bool ok, int text_source, const QByteArray& err_bytes);
    void dict_audio_downloaded(unsigned long audio_start_timestamp);
    void need_to_login();
    void show_sub_in_history(const QString& text, const QString& trans);
    void enable_combo_transtype();

protected:
    void run() override;

private:
    void load_data();

    // The interpretation task's coroutines.
    void do_write(std::shared_ptr<platform::Audio_device> device, boost::asio::yield_context yield);
    void do_read(boost::asio::yield_context yield);
    void do_pong(boost::asio::yield_context yield);
    void do_capture(std::shared_ptr<platform::Audio_device> device, boost::asio::yield_context yield);

    // Set first, read by every coroutine guard during destruction.
    std::atomic<bool> destroying_{false};

    // The pacing components show through show_subtitle; their coroutine's end counts as the end
    // of a task part, so task_stopped follows it.
    Subtitle_sink pacing_sink();

public:
    // Audio buffers shared by capture and the stream (worker thread only).
    std::vector<float> resample_in = std::vector<float>(1600);
    int resample_in_pos = 0;
    std::vector<float> resample_out = std::vector<float>(1600);
    std::vector<std::int16_t> resample_out_i16 = std::vector<std::int16_t>(1600);
    std::vector<std::int16_t> pending_samples;
    std::vector<std::int16_t> sending_samples;
    double resample_ratio = 1.0 / 3.0;

    // Audio capture (worker thread): spawns the capture coroutine on a new strand.
    void start_loopback_capture(std::shared_ptr<platform::Audio_device> device);
    // Sets resample_ratio for a device rate; returns the unclamped 16000.0 / rate.
    double cal_resample_ratio(unsigned rate);
    // Mixes one packet to mono and appends the 16 kHz samples it completes to pending_samples.
    void resample(const std::int16_t* data, unsigned frames, unsigned short channels, void* handle, bool silent);

private:
    boost::asio::io_context ioc_;
    std::shared_ptr<platform::Audio_system> audio_system_;

public:
    std::shared_ptr<Ws_stream> ws_stream;
    boost::beast::flat_buffer read_buffer;
    En_subtitle_status en_subtitle_status;
    Zh_subtitle_status zh_subtitle_status{ioc_, pacing_sink()};
    Ja_subtitle_status ja_subtitle_status;
    Text_trans_queue text_trans_queue{ioc_, pacing_sink()};

    // Worker thread, at task start: starts the pacing component of trans_type's mode.
    void start_subtitle_pacing();
    // Worker thread: hands one parsed result message to the subtitle component of trans_type's
    // mode; the continuous modes emit show_subtitle here. Throws the JSON reader's errors.
    void route_subtitle_result(const nlohmann::json& result);

    boost::asio::steady_timer capture_timer{ioc_};
    boost::asio::steady_timer send_timer{ioc_};
    boost::asio::ip::tcp::resolver resolver{ioc_};
    boost::asio::steady_timer pong_timer{ioc_};

    std::atomic<bool> stop_requested{false};
    std::atomic<bool> capture_running{false};
    std::atomic<bool> read_running{false};
    std::atomic<bool> write_running{false};
    std::atomic<bool> pong_running{false};

private:
    QString exit_err_;
    bool objects_closed_ = false;
    Jwt_authorization account_{ioc_, g_conf_login_host, g_conf_login_port, g_conf_login_target_send_sms_code,
                               g_conf_login_target_login_by_code};
    std::unique_ptr<Text_translation> text_translation_;
    std::unique_ptr<Pronunciation> pronunciation_;
};
