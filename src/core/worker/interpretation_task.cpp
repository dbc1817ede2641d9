// The task's life: its start, the end of each part, the teardown and the one end report.
#include "core/worker/interpretation_task.h"

#include "core/net/ssl_context.h"
#include "core/worker/spawn_guarded.h"

#include <boost/asio/strand.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <easylogging++.h>
#include <type_traits>

namespace net = boost::asio;

// Ends one part: clears its flag and lets the task decide what the end means. It holds the task,
// so the task outlives every part.
class Interpretation_task::Part_end {
public:
    Part_end(std::shared_ptr<Interpretation_task> task, std::atomic<bool>& flag) : task_(std::move(task)), flag_(flag) {}
    ~Part_end()
    {
        flag_ = false;
        // A part that went with its broken connection leaves the task running, unless a stop
        // came meanwhile: then it may be the last part and has to report the end.
        if (!task_goes_on || task_->stop_requested)
            task_->clean();
    }
    Part_end(const Part_end&) = delete;
    Part_end& operator=(const Part_end&) = delete;

    bool task_goes_on = false;

private:
    std::shared_ptr<Interpretation_task> task_;
    std::atomic<bool>& flag_;
};

Interpretation_task::Interpretation_task(net::io_context& ioc, Task_settings settings, Task_events events)
    : ioc_(ioc), settings_(std::move(settings)), events_(std::move(events)), mode_(find_mode(settings_.trans_type)),
      ws_stream(std::make_shared<Ws_stream>(ioc, g_ssl_ctx))
{
    ws_stream->binary(true);
    pending_samples.reserve(3200);
    sending_samples.reserve(3200);
}

template <typename Executor, typename Body>
void Interpretation_task::spawn_part(const Executor& ex, const char* name, std::atomic<bool>& flag, Body body)
{
    // Counted as running from its spawn, so an early end of another part cannot report the task
    // finished before this one has even begun.
    flag = true;
    spawn_guarded(ex, name, [self = shared_from_this(), &flag, body = std::move(body)](net::yield_context yield) {
        Part_end end(self, flag);
        if constexpr (std::is_same_v<decltype(body(yield)), bool>)
            end.task_goes_on = body(yield);
        else
            body(yield);
    });
}

void Interpretation_task::start(std::shared_ptr<platform::Audio_device> device)
{
    spawn_part(net::make_strand(ioc_), "do_write", write_running,
               [this, device](net::yield_context yield) { do_write(device, yield); });
}

void Interpretation_task::spawn_connection_parts(const std::shared_ptr<Ws_stream>& ws, unsigned connection)
{
    spawn_part(net::make_strand(ioc_), "do_read", read_running,
               [this, ws, connection](net::yield_context yield) { return do_read(ws, connection, yield); });
    spawn_part(ioc_.get_executor(), "do_pong", pong_running,
               [this, ws, connection](net::yield_context yield) { return do_pong(ws, connection, yield); });
}

void Interpretation_task::spawn_resume_notice()
{
    // A notice of an earlier break that has not yet wound down carries on with this one.
    if (notice_running)
        return;
    // It ends by itself once the stream is back, so the task goes on after it.
    spawn_part(ioc_.get_executor(), "resume notice", notice_running, [this](net::yield_context yield) {
        do_resume_notice(yield);
        return true;
    });
}

void Interpretation_task::start_loopback_capture(std::shared_ptr<platform::Audio_device> device)
{
    spawn_part(net::make_strand(ioc_), "do_capture", capture_running,
               [this, device](net::yield_context yield) { do_capture(device, yield); });
}

bool Interpretation_task::running() const
{
    return capture_running || read_running || write_running || pong_running || notice_running || pacing_running();
}

void Interpretation_task::set_exit_err(const std::string& msg)
{
    LOG(ERROR) << "task finished, err_msg:" << msg;
    if (exit_err.isEmpty())
        exit_err = QString::fromStdString(msg);
}

void Interpretation_task::stop_with(const std::string& msg)
{
    set_exit_err(msg);
    stop_requested = true;
    close_objects_in_task();
}

void Interpretation_task::clean()
{
    if (abandoned_)
        return;
    stop_requested = true;
    if (running()) {
        if (!objects_closed) {
            close_objects_in_task();
            objects_closed = true;
        }
        return;
    }
    if (end_reported_)
        return;
    end_reported_ = true;
    if (events_.ended)
        events_.ended(exit_err);
}

void Interpretation_task::close_objects_in_task()
{
    resolver.cancel();
    boost::system::error_code ignored;
    auto& socket = boost::beast::get_lowest_layer(*ws_stream);
    socket.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    try {
        zh_subtitle_status.break_show_coro_throw();
        text_trans_queue.break_show_coro_throw();
        capture_timer.cancel();
        send_timer.cancel();
        pong_timer.cancel();
        notice_timer.cancel();
    } catch (const boost::system::system_error& e) {
        LOG(ERROR) << "timer cancel" << ": " << e.what();
        if (events_.show_msg)
            events_.show_msg(QString("error when cancel timer, ") + QString::fromUtf8(e.what()));
    }
}

void Interpretation_task::show_subtitle(const QString& text, const QString& trans)
{
    // While the stream is broken the strip shows the notice; the pacing must not replace it.
    if (broken_)
        return;
    if (events_.show_subtitle)
        events_.show_subtitle(text, trans);
}
