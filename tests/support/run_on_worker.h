#pragma once
// Runs `fn` on the worker's thread (inside its event loop) and waits for it to finish.
#include "wait_for.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

template <typename Fn>
bool run_on_worker(boost::asio::io_context& ioc, Fn fn, int timeout_ms = 5000)
{
    std::atomic<bool> done{false};
    boost::asio::post(ioc, [&] {
        fn();
        done = true;
    });
    return wait_for([&] { return done.load(); }, timeout_ms);
}
