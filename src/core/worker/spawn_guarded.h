#pragma once
// Starts a stackful coroutine whose escaping exceptions are logged instead of being rethrown
// into io_context::run(), where they would stop the worker's event loop.
#include <boost/asio/spawn.hpp>
#include <easylogging++.h>
#include <exception>
#include <utility>

template <typename Executor, typename Function>
void spawn_guarded(const Executor& ex, const char* what, Function&& body)
{
    boost::asio::spawn(ex, [what, body = std::forward<Function>(body)](boost::asio::yield_context yield) mutable {
        // std::exception only: the coroutine library unwinds a destroyed coroutine with an
        // exception of its own that must pass through.
        try {
            body(yield);
        } catch (const std::exception& e) {
            LOG(ERROR) << what << " ended by an exception: " << e.what();
        }
    });
}
