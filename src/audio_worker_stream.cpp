// The interpretation task's stream coroutine.
#include "audio_worker.h"

#include <chrono>

namespace net = boost::asio;

void Audio_worker_thr::do_write(std::shared_ptr<platform::Audio_device> device, net::yield_context yield)
{
    Task_part_guard running(this, write_running);
    objects_closed_ = false;
    exit_err_ = QString();

    // Until the connection to the interpretation service is made here, the task only keeps
    // its cadence until it is asked to stop.
    for (;;) {
        boost::system::error_code ec;
        send_timer.expires_after(std::chrono::milliseconds(100));
        send_timer.async_wait(yield[ec]);
        if (stop_requested)
            break;
        if (ec) {
            set_exit_err("等待音频流时出错, 详细信息: async_wait1, " + ec.message());
            break;
        }
    }
}
