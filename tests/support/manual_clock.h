#pragma once
// A clock that moves only when a test advances it, for driving the pacing coroutines through
// seconds of subtitles without sleeping. The test runs the io_context itself with poll().
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/wait_traits.hpp>
#include <chrono>
#include <cstdint>

struct Manual_clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Manual_clock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept { return time_point(duration(now_ns.load())); }
    static void set(duration since_epoch) { now_ns = since_epoch.count(); }
    static void advance(duration d) { now_ns += d.count(); }

    static inline std::atomic<rep> now_ns{0};
};

namespace boost::asio {
// Real time says nothing about when a manual timer is due: the reactor must look at the timers
// every time it is polled instead of sleeping until a real deadline.
template <>
struct wait_traits<Manual_clock> {
    static Manual_clock::duration to_wait_duration(const Manual_clock::duration&) { return {}; }
    static Manual_clock::duration to_wait_duration(const Manual_clock::time_point&) { return {}; }
};
}  // namespace boost::asio

// Runs every handler that is ready at the clock's present time.
inline void run_ready(boost::asio::io_context& ioc)
{
    ioc.restart();
    ioc.poll();
}

// Lets `ms` pass in steps of the pacing tick, running what is due after each step.
inline void advance_ms(boost::asio::io_context& ioc, int ms)
{
    for (int passed = 0; passed < ms; passed += 100) {
        Manual_clock::advance(std::chrono::milliseconds(100));
        run_ready(ioc);
    }
}
