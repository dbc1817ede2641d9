// The deadline guard on its own: when the action runs, and that its owner can be destroyed
// right after the deadline without the handler outliving it.
#include "core/net/time_watcher.h"

#include <boost/asio/post.hpp>
#include <boost/asio/spawn.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace net = boost::asio;

TEST(Time_watcher, the_action_runs_once_when_the_deadline_passes)
{
    net::io_context ioc;
    int actions = 0;
    bool timed_out_before = true;
    bool timed_out_after = false;
    net::spawn(ioc, [&](net::yield_context yield) {
        Time_watcher watcher(ioc, yield, 1, [&] { ++actions; });
        timed_out_before = watcher.timed_out();
        net::steady_timer wait(ioc, std::chrono::milliseconds(1200));
        wait.async_wait(yield);
        timed_out_after = watcher.timed_out();
    });
    ioc.run();
    EXPECT_FALSE(timed_out_before);
    EXPECT_TRUE(timed_out_after);
    EXPECT_EQ(actions, 1);
}

TEST(Time_watcher, an_exchange_that_ends_in_time_never_runs_the_action)
{
    net::io_context ioc;
    int actions = 0;
    bool timed_out = true;
    net::spawn(ioc, [&](net::yield_context yield) {
        Time_watcher watcher(ioc, yield, 1, [&] { ++actions; });
        net::post(ioc, yield);
        timed_out = watcher.timed_out();
    });
    ioc.run();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(actions, 0);
}

TEST(Time_watcher, destruction_right_after_the_deadline_waits_for_the_handler)
{
    net::io_context ioc;
    int actions = 0;
    int actions_when_destroyed = -1;
    net::spawn(ioc, [&](net::yield_context yield) {
        {
            Time_watcher watcher(ioc, yield, 1, [&] { ++actions; });
            net::steady_timer wait(ioc, std::chrono::milliseconds(900));
            wait.async_wait(yield);
            // Blocks the loop past the deadline, then lets it run once: the deadline handler
            // is now due but has not run when the watcher goes.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            net::post(ioc, yield);
        }
        actions_when_destroyed = actions;
    });
    ioc.run();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(actions_when_destroyed, 1) << "the handler ran after its watcher was gone";
}

// The unwinding destructor cannot wait for a handler that will never run; it must neither hang
// nor switch coroutines while unwinding.
TEST(Time_watcher, a_coroutine_unwound_with_its_loop_ends_without_waiting)
{
    int actions = 0;
    {
        net::io_context ioc;
        net::spawn(ioc, [&](net::yield_context yield) {
            Time_watcher watcher(ioc, yield, 1, [&] { ++actions; });
            net::steady_timer never(ioc, std::chrono::hours(1));
            never.async_wait(yield);
        });
        ioc.run_for(std::chrono::milliseconds(50));
        // Destroying the loop unwinds the suspended coroutine through the watcher.
    }
    EXPECT_EQ(actions, 0);
}

// The loop stops (the worker is shutting down) while the destructor waits for the handler;
// destroying the loop then unwinds the coroutine from inside that wait.
TEST(Time_watcher, a_loop_stopped_while_the_destructor_waits_unwinds_cleanly)
{
    int actions = 0;
    bool after_scope = false;
    {
        net::io_context ioc;
        net::spawn(ioc, [&](net::yield_context yield) {
            {
                Time_watcher watcher(ioc, yield, 10, [&] { ++actions; });
                net::post(ioc, [&] { ioc.stop(); });
            }
            after_scope = true;
        });
        ioc.run();
    }
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(after_scope);
}

}  // namespace
