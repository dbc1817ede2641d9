/*
 * Reports how a pacing coroutine ended, and holds the single steady-clock instantiation of
 * Pacing_coro that the header declares extern.
 */
#include "core/subtitle/pacing_coro.h"

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>
#include <easylogging++.h>

void log_pacing_end(const std::exception& e)
{
    if (const auto* se = dynamic_cast<const boost::system::system_error*>(&e)) {
        // A cancelled timer wait is the normal way a stop ends the loop, so it is not logged.
        if (se->code() == boost::asio::error::operation_aborted)
            return;
    }
    LOG(ERROR) << "show_coro ended by an exception: " << e.what();
}

template class Pacing_coro<std::chrono::steady_clock>;
