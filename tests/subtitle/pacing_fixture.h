#pragma once
// Drives a pacing component on a manual clock and records what it shows, and when.
#include "manual_clock.h"
#include "core/subtitle/pacing_clock.h"
#include "core/subtitle/subtitle_sink.h"

#include <QString>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct Shown_pair {
    QString text;
    QString trans;
    // Seconds after the fixture's start.
    double at;
};

// A result message as the interpretation service sends it.
inline nlohmann::json result_of(const std::string& text, const std::string& trans)
{
    return {{"rc", 0}, {"target", {{{"text", text}, {"trans", trans}, {"is_final", true}, {"stability", 1.0}}}}};
}

// `n` copies of one UTF-8 character.
inline std::string chars(int n, const std::string& c = "字")
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += c;
    return out;
}

// `n` distinct words joined by blanks.
inline std::string en_words(int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += (i > 1 ? " w" : "w") + std::to_string(i);
    return out;
}

class Pacing_fixture : public ::testing::Test {
protected:
    // Whole seconds, so that differences of tick times compare exactly with whole-second limits.
    static constexpr double start_seconds = 1000.0;

    Pacing_fixture() { Manual_clock::set(std::chrono::seconds(static_cast<int>(start_seconds))); }

    double elapsed() const { return pacing_now<Manual_clock>() - start_seconds; }
    void run_for_ms(int ms) { advance_ms(ioc_, ms); }
    void run_ready_now() { run_ready(ioc_); }

    // Declared first: the component's timer and coroutine go before the loop they live on.
    boost::asio::io_context ioc_;
    std::vector<Shown_pair> shown_;
    int stopped_ = 0;
    Subtitle_sink sink_{[this](const QString& text, const QString& trans) { shown_.push_back({text, trans, elapsed()}); },
                        [this] { ++stopped_; }};
};
