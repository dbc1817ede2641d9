// SIGTERM, SIGINT and SIGHUP become one Qt signal on the event loop's thread instead of ending
// the process; after that the default handling is back, so a second signal ends it.
#include "platform/termination_signals.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Termination_signals, each_signal_arrives_once_as_a_qt_signal_and_the_process_lives_on)
{
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        Termination_signals termination;
        QSignalSpy spy(&termination, &Termination_signals::received);
        // Two before the event loop looks: still one request to end.
        ASSERT_EQ(::raise(signal_number), 0);
        ASSERT_EQ(::raise(signal_number), 0);
        ASSERT_TRUE(wait_for([&] { return spy.count() > 0; }));
        QCoreApplication::processEvents();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), signal_number);
    }
}

TEST(Termination_signals, a_signal_ignored_at_start_stays_ignored)
{
    // nohup starts programs with SIGHUP ignored; they must outlive the terminal.
    std::signal(SIGHUP, SIG_IGN);
    {
        Termination_signals termination;
        QSignalSpy spy(&termination, &Termination_signals::received);
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(wait_for([&] { return spy.count() > 0; }));
        QCoreApplication::processEvents();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    }
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}

TEST(Termination_signals_death_test, a_second_signal_after_the_first_ends_the_process)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                Termination_signals termination;
                bool received = false;
                QObject::connect(&termination, &Termination_signals::received, [&] { received = true; });
                ::raise(signal_number);
                wait_for([&] { return received; });
                if (!received)
                    std::_Exit(2);
                // The program is shutting down now; the user asks again.
                ::raise(signal_number);
                std::_Exit(3);
            },
            ::testing::KilledBySignal(signal_number), "")
            << signal_number;
    }
}

}  // namespace
