#pragma once
// A deadline for one exchange inside a worker coroutine. When the deadline passes, the action
// runs (it cancels what the exchange waits for: the name resolution, the socket); the
// exchange then fails where it stands.
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <exception>
#include <memory>
#include <utility>
#include <easylogging++.h>

template <typename Action>
class Time_watcher {
public:
    Time_watcher(boost::asio::io_context& ioc, boost::asio::yield_context& yield, int seconds, Action action)
        : Time_watcher(ioc, yield, std::chrono::seconds(seconds), std::move(action))
    {
    }

    Time_watcher(boost::asio::io_context& ioc, boost::asio::yield_context& yield,
                 std::chrono::steady_clock::duration timeout, Action action)
        : yield_(yield), state_(std::make_shared<State>(ioc, std::move(action))),
          uncaught_at_start_(std::uncaught_exceptions())
    {
        state_->deadline.expires_after(timeout);
        state_->join.expires_after(std::chrono::seconds(1));
        state_->deadline.async_wait(
            [state = state_](const boost::system::error_code& ec) { on_deadline(*state, ec); });
    }

    // Does not return before the deadline handler has run, so the action can never touch a
    // connection that its owner has already destroyed.
    //
    // May throw: when the event loop is destroyed while the coroutine waits here, the coroutine
    // library unwinds it with an exception that has to leave through this destructor.
    ~Time_watcher() noexcept(false)
    {
        cancel();
        if (std::uncaught_exceptions() > uncaught_at_start_) {
            // The coroutine is being unwound (its event loop may be going away): it cannot
            // wait, so the handler is told to leave the connection alone instead.
            state_->armed = false;
            return;
        }
        while (state_->pending) {
            boost::system::error_code ignored;
            try {
                state_->join.async_wait(yield_[ignored]);
            } catch (...) {
                state_->armed = false;
                throw;
            }
            state_->join.expires_after(std::chrono::seconds(1));
        }
    }

    Time_watcher(const Time_watcher&) = delete;
    Time_watcher& operator=(const Time_watcher&) = delete;

    bool timed_out() const { return state_->timed_out; }

    // Gives up the deadline; a handler that is already due still runs.
    void cancel()
    {
        try {
            state_->deadline.cancel();
        } catch (const boost::system::system_error&) {
        }
    }

private:
    // Shared with the pending handler, which may outlive this object only while the coroutine
    // is unwound.
    struct State {
        State(boost::asio::io_context& ioc, Action a) : deadline(ioc), join(ioc), action(std::move(a)) {}
        boost::asio::steady_timer deadline;
        boost::asio::steady_timer join;
        Action action;
        bool pending = true;
        bool timed_out = false;
        bool armed = true;
    };

    static void on_deadline(State& state, const boost::system::error_code& ec)
    {
        if (ec != boost::asio::error::operation_aborted && state.armed) {
            state.timed_out = true;
            state.action();
        }
        state.pending = false;
        try {
            state.join.cancel();
        } catch (const boost::system::system_error& e) {
            LOG(ERROR) << "deadline: the timer could not be cancelled: " << e.code().message();
        }
    }

    boost::asio::yield_context& yield_;
    std::shared_ptr<State> state_;
    int uncaught_at_start_;
};
