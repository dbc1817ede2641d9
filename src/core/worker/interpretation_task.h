#pragma once
// One interpretation task: the stream to the service with its reading and keep-alive, the audio
// capture, the mode's subtitle component and the state they share. The worker creates it in
// spawn_task(); each running part (coroutine) holds it, so it lives until the last one has
// ended. It reports its end once, with the first error recorded, after every part, the pacing
// included, has ended.
//
// A connection that breaks while streaming does not end the task: the stream coroutine connects
// again (task_resume.cpp) while the capture and the pacing keep running, and the strip shows a
// notice until the new connection is up.
#include "core/subtitle/en_subtitle_status.h"
#include "core/subtitle/interpretation_mode.h"
#include "core/subtitle/ja_subtitle_status.h"
#include "core/subtitle/subtitle_sink.h"
#include "core/subtitle/text_trans_queue.h"
#include "core/subtitle/zh_subtitle_status.h"
#include "core/worker/task_settings.h"

#include <QString>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace platform {
class Audio_device;
}

class Interpretation_task : public std::enable_shared_from_this<Interpretation_task> {
public:
    using Ws_stream = boost::beast::websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

    // Always owned through a shared_ptr (make_shared): its coroutines share it.
    Interpretation_task(boost::asio::io_context& ioc, Task_settings settings, Task_events events);
    Interpretation_task(const Interpretation_task&) = delete;
    Interpretation_task& operator=(const Interpretation_task&) = delete;

    // Any thread: spawns the stream coroutine, which connects and then starts the other parts.
    // The task counts as running from here on.
    void start(std::shared_ptr<platform::Audio_device> device);
    // Any thread: true while any part runs (stream, reading, keep-alive, capture, pacing).
    bool running() const;
    // Any thread: every part ends at its next check; close_objects_in_task() makes that soon.
    void request_stop() { stop_requested = true; }

    // Worker thread: records the task's first error; later ones are only logged.
    void set_exit_err(const std::string& msg);
    // Worker thread: closes the task's sockets and cancels its waits.
    void close_objects_in_task();
    // Worker thread: records `msg` as the error (unless one came first) and stops the task.
    void stop_with(const std::string& msg);
    // After this the task reports nothing more: its owner is going away, and the coroutines that
    // the event loop unwinds as it is destroyed must not call into it.
    void abandon() { abandoned_ = true; }

    // Worker thread: parts the stream starts once connected; tests also start them on their own.
    void start_loopback_capture(std::shared_ptr<platform::Audio_device> device);
    // Starts the pacing component of the task's mode.
    void start_subtitle_pacing();
    // Hands one parsed result message to the subtitle component of the task's mode; the
    // continuous modes show it at once. Throws the JSON reader's errors.
    void route_subtitle_result(const nlohmann::json& result);
    bool pacing_running() const { return zh_subtitle_status.running() || text_trans_queue.running(); }

    // Sets resample_ratio for a device rate; returns the unclamped 16000.0 / rate.
    double cal_resample_ratio(unsigned rate);
    // Mixes one packet to mono and appends the 16 kHz samples it completes to pending_samples.
    void resample(const std::int16_t* data, unsigned frames, unsigned short channels, void* handle, bool silent);
    // Worker thread, after appending to pending_samples: once a whole message is pending, the
    // stream writes it at once (or as soon as the message before it is written).
    void offer_audio();
    // The device frames capture waits for before it runs again: what completes the next message,
    // or a few frames less, never more.
    std::uint32_t frames_for_next_message() const;

    // Samples of one audio message: 100 ms at 16 kHz.
    static constexpr std::size_t message_samples = 1600;

    // Audio buffers shared by capture and the stream (worker thread only).
    std::vector<float> resample_in = std::vector<float>(1600);
    int resample_in_pos = 0;
    std::vector<float> resample_out = std::vector<float>(1600);
    std::vector<std::int16_t> resample_out_i16 = std::vector<std::int16_t>(1600);
    std::vector<std::int16_t> pending_samples;
    std::vector<std::int16_t> sending_samples;
    double resample_ratio = 1.0 / 3.0;

private:
    class Part_end;
    // How one connection attempt ended.
    struct Connect_outcome {
        bool connected = false;
        // A network error or a time-out, worth another attempt; the service's refusal is not.
        bool transient = false;
        // The text a user gets to see; empty when the task was stopped.
        std::string failure;
    };

    // Marks `flag` and spawns `body` as one part of the task, holding the task while it runs.
    // A body that returns true ended with its connection only: the task goes on without it.
    template <typename Executor, typename Body>
    void spawn_part(const Executor& ex, const char* name, std::atomic<bool>& flag, Body body);
    // The parts that live as long as one connection: reading and keep-alive.
    void spawn_connection_parts(const std::shared_ptr<Ws_stream>& ws, unsigned connection);
    void spawn_resume_notice();
    // The last action of every part: the first part to end tears the task down, the last one
    // reports its end.
    void clean();

    void do_write(std::shared_ptr<platform::Audio_device> device, boost::asio::yield_context yield);
    // The set-up's deadline of a first connection (global::interpreter_connect_timeout).
    static std::chrono::steady_clock::duration connect_timeout();
    // The stream's set-up, under one deadline: resolution, connection, TLS and WebSocket
    // handshakes. Records nothing; the caller decides what a failure means.
    Connect_outcome connect_stream(Ws_stream& ws, std::chrono::steady_clock::duration deadline,
                                   boost::asio::yield_context yield);
    // Sends the audio over one connection. True when that connection broke and the task is to
    // connect again; false when the task ends (stopped, or the reason is recorded).
    bool send_audio(Ws_stream& ws, unsigned connection, boost::asio::yield_context yield);
    // Reading and keep-alive of one connection; true when they ended because it broke and the
    // task goes on.
    bool do_read(std::shared_ptr<Ws_stream> ws, unsigned connection, boost::asio::yield_context yield);
    bool do_pong(std::shared_ptr<Ws_stream> ws, unsigned connection, boost::asio::yield_context yield);
    void do_capture(std::shared_ptr<platform::Audio_device> device, boost::asio::yield_context yield);
    // Resamples what resample_in holds into pending_samples.
    void convert_resample_input(void* handle);

    // A transient failure of `connection` while streaming. True when the task resumes (or the
    // break was already noted); false when the failure ends the task, which it then records.
    bool connection_broke(unsigned connection, const std::string& failure);
    // After a break: attempts new connections until one is up (true, `ws` is the new stream) or
    // the resume time runs out, the service refuses, or the task is stopped (false).
    bool resume_stream(std::shared_ptr<Ws_stream>& ws, boost::asio::yield_context yield);
    // Waits `d` on the send timer; false when the task was stopped meanwhile.
    bool pause(std::chrono::steady_clock::duration d, boost::asio::yield_context yield);
    // Shows the notice about the break on the strip, once a second, until the stream is back.
    void do_resume_notice(boost::asio::yield_context yield);
    // Forgets what the subtitle components held when the connection broke: a sentence cut by
    // the break is not continued or shown again by the next connection's results.
    void clear_subtitles();

    // The pacing components show through show_subtitle; their coroutine's end counts as the end
    // of a part, so the end report follows it.
    Subtitle_sink pacing_sink();
    void show_subtitle(const QString& text, const QString& trans);

    boost::asio::io_context& ioc_;
    const Task_settings settings_;
    const Task_events events_;
    // The task's mode; null for a name that is not in the table.
    const Mode_row* const mode_;

    // The current connection's stream; a resume replaces it.
    std::shared_ptr<Ws_stream> ws_stream;
    En_subtitle_status en_subtitle_status;
    Zh_subtitle_status zh_subtitle_status{ioc_, pacing_sink()};
    Ja_subtitle_status ja_subtitle_status;
    Text_trans_queue text_trans_queue{ioc_, pacing_sink()};

    // Capture waits on it for the next packet; the client's wake-up cancels it.
    boost::asio::steady_timer capture_timer{ioc_};
    // The stream waits on it for a whole message, and between attempts to connect again.
    boost::asio::steady_timer send_timer{ioc_};
    boost::asio::ip::tcp::resolver resolver{ioc_};
    boost::asio::steady_timer pong_timer{ioc_};
    boost::asio::steady_timer notice_timer{ioc_};

    // Written by the worker thread, read by the GUI thread's is_task_running().
    std::atomic<bool> stop_requested{false};
    std::atomic<bool> capture_running{false};
    std::atomic<bool> read_running{false};
    std::atomic<bool> write_running{false};
    std::atomic<bool> pong_running{false};
    std::atomic<bool> notice_running{false};

    // Worker thread only.
    // The stream waits for capture to make up a message; only then does capture wake it.
    bool awaiting_audio_ = false;
    QString exit_err;
    bool objects_closed = false;
    bool end_reported_ = false;
    // The resume state. Connections are numbered from 1; a part of an earlier one that fails
    // late changes nothing.
    unsigned connection_ = 1;
    // Set from a break until the next connection is up; no subtitles are shown meanwhile.
    bool broken_ = false;
    std::chrono::steady_clock::time_point broke_at_;
    int attempt_ = 0;
    // The text of the last failure, the task's message when resuming gives up.
    std::string last_failure_;
    std::atomic<bool> abandoned_{false};
};
