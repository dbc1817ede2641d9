#pragma once
// The coroutine that drives a pacing component: one tick, then a 100 ms wait, until a stop is
// requested. Templated on the clock so that tests can drive the wait with a clock they advance;
// the program uses std::chrono::steady_clock.
#include <atomic>
#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// Logs how a pacing coroutine ended, unless it ended the expected way (its wait was cancelled).
void log_pacing_end(const std::exception& e);

template <typename Clock>
class Pacing_coro {
public:
    Pacing_coro(boost::asio::io_context& ioc, std::function<void()> tick, std::function<void()> ended);
    ~Pacing_coro();
    Pacing_coro(const Pacing_coro&) = delete;
    Pacing_coro& operator=(const Pacing_coro&) = delete;

    bool running() const { return running_; }

    // Starts the loop on a new strand. The owner calls it only while no loop runs; `keep_alive`
    // (the owner's owner, say) is held until the loop has ended and reported its end.
    void spawn(std::shared_ptr<void> keep_alive = nullptr);

    // Ends the loop: a pending wait is cancelled and its error ends the coroutine at once;
    // otherwise the loop ends after its next wait. Throws when the timer cannot be cancelled.
    void break_show_coro_throw();

private:
    void show_coro(boost::asio::yield_context yield);

    boost::asio::io_context& ioc_;
    boost::asio::basic_waitable_timer<Clock> timer_;
    // Written from the worker thread, read by the GUI thread's is_task_running().
    std::atomic<bool> running_{false};
    bool break_requested_ = false;
    std::function<void()> tick_;
    std::function<void()> ended_;
    // Cleared on destruction: a coroutine unwound after its owner is gone must not touch it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <typename Clock>
Pacing_coro<Clock>::Pacing_coro(boost::asio::io_context& ioc, std::function<void()> tick, std::function<void()> ended)
    : ioc_(ioc), timer_(ioc), tick_(std::move(tick)), ended_(std::move(ended))
{
}

template <typename Clock>
Pacing_coro<Clock>::~Pacing_coro()
{
    *alive_ = false;
}

template <typename Clock>
void Pacing_coro<Clock>::spawn(std::shared_ptr<void> keep_alive)
{
    break_requested_ = false;
    // Counted as running from here on, so the task is not reported stopped before the loop has
    // even started, and a second spawn is refused.
    running_ = true;
    boost::asio::spawn(boost::asio::make_strand(ioc_), [this, alive = alive_, keep_alive = std::move(keep_alive)](
                                                           boost::asio::yield_context yield) {
        struct End_report {
            Pacing_coro* self;
            std::shared_ptr<bool> alive;
            ~End_report()
            {
                if (!*alive)
                    return;
                self->running_ = false;
                if (self->ended_)
                    self->ended_();
            }
        } end_report{this, alive};
        try {
            show_coro(yield);
        } catch (const std::exception& e) {
            log_pacing_end(e);
        }
    });
}

template <typename Clock>
void Pacing_coro<Clock>::break_show_coro_throw()
{
    break_requested_ = true;
    timer_.cancel();
}

template <typename Clock>
void Pacing_coro<Clock>::show_coro(boost::asio::yield_context yield)
{
    while (!break_requested_) {
        tick_();
        timer_.expires_after(std::chrono::milliseconds(100));
        // Without an error code: the cancelled wait throws, which is how a stop ends the loop.
        timer_.async_wait(yield);
    }
}

extern template class Pacing_coro<std::chrono::steady_clock>;
