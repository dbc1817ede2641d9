#pragma once
// The program's one background worker: a QThread running one io_context, on which every network
// exchange and the audio capture run as stackful coroutines. Windows call spawn_*/post_* on the
// GUI thread (they only schedule work) and get results back through the signals.
//
// The work itself lives in objects the worker owns, each in its own files under worker/: the
// running interpretation task, the account's requests, the housekeeping requests, the text
// translation with the dictionary, the pronunciation audio and the image translation. Their
// signals are the worker's.
#include "core/dict/dict_request_status.h"
#include "core/account/jwt_authorization.h"

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

class Account_requests;
class Housekeeping;
class Image_translation;
class Interpretation_task;
class Pronunciation;
class Text_translation;
class OCR_trans_result_list;
class QImage;
namespace platform {
class Audio_system;
}

class Audio_worker_thr : public QThread {
    Q_OBJECT
public:
    // `audio` is the sound server to capture from; without one no task can open a device.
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
    // Image translation (GUI thread): a captured picture (sent as PNG), or a picture file's
    // bytes in "png" or "jpg" (empty bytes send the last picture again).
    void spawn_trans_image(const QImage& image, const std::string& trans_type);
    void spawn_trans_image(const QByteArray& bytes, const std::string& trans_type, const std::string& format);
    void spawn_trans_image(QByteArray&& bytes, const std::string& trans_type, const std::string& format);
    bool has_image_bytes_to_trans();
    bool parse_image_trans_result(OCR_trans_result_list& list);
    // The text read from a picture, corrected by the user, translated again by paragraphs.
    void spawn_translate_text_for_image(const QString& text, const std::string& trans_type);
    void get_trans_text_for_image(QString& out);

    void stop_thr();

    boost::asio::io_context& io_context() { return ioc_; }
    // The user's account (token, VIP flag, user data), shared with the windows and the tests.
    Jwt_authorization& account() { return *account_; }

    // Task settings, written by the subtitle window while no task runs; a task takes them when
    // it starts.
    std::string trans_type;
    std::atomic<bool> use_system_audio{true};
    // Read by the running task at every capture pass.
    std::atomic<int> no_audio_timeout_minutes{5};
    // Length of a minute in the silence rule, in ms; only tests shorten it.
    int capture_minute_ms = 60000;
    // Keep-alive interval of the interpretation stream, in ms; only tests shorten it.
    int pong_interval_ms = 10000;
    std::atomic<bool> skip_trans{false};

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
    // The text translation (and the image translation) found no valid login.
    void need_to_login();
    void show_sub_in_history(const QString& text, const QString& trans);
    void enable_combo_transtype();

protected:
    void run() override;

private:
    boost::asio::io_context ioc_;
    std::shared_ptr<platform::Audio_system> audio_system_;
    std::unique_ptr<Jwt_authorization> account_;
    std::unique_ptr<Housekeeping> housekeeping_;
    std::unique_ptr<Account_requests> account_requests_;
    std::unique_ptr<Text_translation> text_translation_;
    std::unique_ptr<Pronunciation> pronunciation_;
    std::unique_ptr<Image_translation> image_translation_;
    // The current or last task; only the GUI thread replaces it. Its coroutines hold it too.
    std::shared_ptr<Interpretation_task> task_;
};
