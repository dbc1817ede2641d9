// The interpretation task across a network blip: a connection that breaks while streaming is
// replaced by a new one, with the same handshake, while the capture and the pacing run on. The
// attempts come after 1, 2, 4 and then every 8 seconds, for at most
// global::interpreter_resume_seconds after the break; the service's refusal, a stop or the end of
// that time ends the task.
#include "core/worker/interpretation_task.h"

#include "core/config/global_conf.h"
#include "core/net/ssl_context.h"

#include <algorithm>
#include <boost/beast/core/stream_traits.hpp>
#include <easylogging++.h>

namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto first_delay = std::chrono::seconds(1);
constexpr auto longest_delay = std::chrono::seconds(8);

Clock::duration resume_time()
{
    // A day is beyond any sensible setting and keeps the conversion in range.
    const double seconds = std::clamp(double(global::interpreter_resume_seconds), 0.0, 86400.0);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

long long whole_seconds(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

}  // namespace

bool Interpretation_task::connection_broke(unsigned connection, const std::string& failure)
{
    // A part of a connection that is already given up, or the second part to notice the break.
    if (connection != connection_ || broken_)
        return true;
    if (resume_time() <= Clock::duration::zero()) {
        set_exit_err(failure);
        return false;
    }

    broken_ = true;
    broke_at_ = Clock::now();
    attempt_ = 0;
    last_failure_ = failure;
    LOG(WARNING) << "interpretation stream broke on connection " << connection << ": " << failure
                 << "; connecting again for up to " << whole_seconds(resume_time()) << " s";

    // The connection's other parts end at once: its socket closes, and the keep-alive's and the
    // sender's waits are cut short.
    boost::system::error_code ignored;
    auto& socket = boost::beast::get_lowest_layer(*ws_stream);
    socket.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    pong_timer.cancel();
    send_timer.cancel();

    clear_subtitles();
    spawn_resume_notice();
    return true;
}

bool Interpretation_task::pause(Clock::duration d, net::yield_context yield)
{
    boost::system::error_code ec;
    send_timer.expires_after(d);
    send_timer.async_wait(yield[ec]);
    // Only a stop cancels this wait.
    return !stop_requested;
}

bool Interpretation_task::resume_stream(std::shared_ptr<Ws_stream>& ws, net::yield_context yield)
{
    // The broken connection's reading and keep-alive end first: the new ones take their flags.
    while (read_running || pong_running) {
        if (!pause(std::chrono::milliseconds(10), yield))
            return false;
    }

    const Clock::duration limit = resume_time();
    Clock::duration delay = first_delay;
    for (int attempt = 1;; ++attempt) {
        const Clock::duration left = limit - (Clock::now() - broke_at_);
        if (!pause(std::min(delay, std::max(left, Clock::duration::zero())), yield))
            return false;
        const Clock::duration now_left = limit - (Clock::now() - broke_at_);
        if (now_left <= Clock::duration::zero()) {
            LOG(ERROR) << "interpretation stream not resumed within " << whole_seconds(limit) << " s, "
                       << attempt - 1 << " attempts; the last failure: " << last_failure_;
            set_exit_err(last_failure_);
            return false;
        }

        attempt_ = attempt;
        notice_timer.cancel();  // the notice shows the new attempt at once
        LOG(INFO) << "interpretation stream: attempt " << attempt << " to connect again, "
                  << whole_seconds(Clock::now() - broke_at_) << " s after the break";
        auto next = std::make_shared<Ws_stream>(ioc_, g_ssl_ctx);
        next->binary(true);
        // The current stream is the one a stop closes.
        ws_stream = next;
        const Connect_outcome outcome = connect_stream(*next, std::min(connect_timeout(), now_left), yield);
        if (stop_requested)
            return false;

        if (outcome.connected) {
            ws = next;
            ++connection_;
            broken_ = false;
            notice_timer.cancel();
            // Audio of the gap is not sent late: the subtitles come back live.
            pending_samples.clear();
            LOG(INFO) << "interpretation stream resumed on attempt " << attempt << ", "
                      << whole_seconds(Clock::now() - broke_at_) << " s after the break";
            // The notice gives way; the next results show as usual.
            show_subtitle(QString(), QString());
            spawn_connection_parts(ws, connection_);
            return true;
        }

        last_failure_ = outcome.failure;
        if (!outcome.transient) {
            LOG(ERROR) << "interpretation stream: attempt " << attempt << " refused, the task ends: " << outcome.failure;
            set_exit_err(outcome.failure);
            return false;
        }
        LOG(WARNING) << "interpretation stream: attempt " << attempt << " failed: " << outcome.failure;
        delay = std::min<Clock::duration>(delay * 2, longest_delay);
    }
}

void Interpretation_task::do_resume_notice(net::yield_context yield)
{
    while (broken_ && !stop_requested) {
        const long long seconds = whole_seconds(Clock::now() - broke_at_);
        if (events_.show_msg)
            events_.show_msg(QString("网络中断，正在重新连接…（第%1次尝试，已中断%2秒）")
                                 .arg(std::max(attempt_, 1))
                                 .arg(seconds));
        boost::system::error_code ec;
        // Woken early when an attempt begins or the stream is back.
        notice_timer.expires_at(broke_at_ + std::chrono::seconds(seconds + 1));
        notice_timer.async_wait(yield[ec]);
    }
}

void Interpretation_task::clear_subtitles()
{
    zh_subtitle_status.clear();
    text_trans_queue.clear();
    en_subtitle_status = En_subtitle_status();
    ja_subtitle_status = Ja_subtitle_status();
}
