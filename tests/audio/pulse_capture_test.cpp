// Capture through the real sound server: speech played into the default sink comes out of the
// capture coroutine as 16 kHz mono of the right length, by loopback and from the default source.
#include "audio_signal.h"
#include "capture_harness.h"
#include "pulse_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

class Pulse_capture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!pulse_server_answers())
            return;
        dir_ = new QTemporaryDir;
        speech_path_ = QDir(dir_->path()).filePath("speech.wav").toStdString();
        ASSERT_TRUE(make_speech_wav(speech_path_,
                                    "Simultaneous interpretation turns what the computer plays into subtitles, "
                                    "one sentence after another."));
        ASSERT_TRUE(read_wav(speech_path_, speech_));
        ASSERT_EQ(speech_.channels, 1);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (!dir_)
            GTEST_SKIP() << "no PulseAudio server answers";
        ASSERT_GT(speech_.seconds(), 2.0);
    }

    // Starts capture in the mode, plays the speech after `lead_ms`, keeps capturing `tail_ms`
    // after it has been played, stops, and returns everything captured. `flowing_seconds` is
    // the time from the first captured samples to the stop.
    std::vector<std::int16_t> capture_speech(bool loopback, int lead_ms, int tail_ms, double& flowing_seconds)
    {
        std::vector<std::int16_t> out;
        QElapsedTimer clock;
        qint64 first_ms = -1;
        const auto collect = [&](int ms) {
            const qint64 end = clock.elapsed() + ms;
            do {
                wait_for([] { return false; }, 20);
                const auto s = h_.take_samples();
                if (first_ms < 0 && !s.empty())
                    first_ms = clock.elapsed();
                out.insert(out.end(), s.begin(), s.end());
            } while (clock.elapsed() < end);
        };

        clock.start();
        EXPECT_EQ(h_.start(loopback), 0);
        collect(lead_ms);
        std::atomic<bool> played{false};
        bool play_ok = false;
        std::thread player([&] {
            play_ok = play_wav(speech_path_);
            played = true;
        });
        while (!played)
            collect(50);
        player.join();
        EXPECT_TRUE(play_ok);
        collect(tail_ms);
        flowing_seconds = (clock.elapsed() - first_ms) / 1000.0;

        EXPECT_TRUE(h_.break_task());
        const auto rest = h_.take_samples();
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_TRUE(h_.wait_stopped());
        EXPECT_TRUE(h_.stopped.value(0).isNull()) << h_.stopped.value(0).toStdString();
        return out;
    }

    // The speech's voiced part, in samples at 16 kHz.
    static double speech_span_16k() { return voiced_span(speech_.samples) * 16000.0 / speech_.sample_rate; }

    static QTemporaryDir* dir_;
    static std::string speech_path_;
    static Wav speech_;
    Capture_harness h_{platform::default_audio_system()};
};

QTemporaryDir* Pulse_capture::dir_ = nullptr;
std::string Pulse_capture::speech_path_;
Wav Pulse_capture::speech_;

TEST_F(Pulse_capture, loopback_captures_what_plays_at_16khz)
{
    double seconds = 0;
    const auto out = capture_speech(true, 1000, 1000, seconds);

    // Nothing plays before and after the speech, so loopback holds the clip's length only.
    const double expected = speech_.seconds() * 16000;
    EXPECT_NEAR(double(out.size()), expected, expected * 0.05);
    EXPECT_GT(rms_of(out), 300.0);
    EXPECT_NEAR(double(voiced_span(out)), speech_span_16k(), speech_span_16k() * 0.05);
}

TEST_F(Pulse_capture, the_default_source_captures_all_the_time_at_16khz)
{
    double seconds = 0;
    const auto out = capture_speech(false, 1000, 1000, seconds);

    // A source delivers all the time, silence included. (The test server's null sink may take
    // a moment to start feeding its monitor, so the time counts from the first samples.)
    const double expected = seconds * 16000;
    EXPECT_NEAR(double(out.size()), expected, expected * 0.05);
    EXPECT_GT(rms_of(out), 150.0);
    EXPECT_NEAR(double(voiced_span(out)), speech_span_16k(), speech_span_16k() * 0.05);
}

TEST_F(Pulse_capture, a_device_that_goes_away_ends_the_task_with_the_device_message)
{
    // A second sink becomes the default, capture starts on it, and then it is removed.
    const std::string module = command_output("pactl load-module module-null-sink sink_name=lanyin_gone");
    ASSERT_FALSE(module.empty());
    ASSERT_TRUE(run_command("pactl set-default-sink lanyin_gone"));
    const long hr = h_.start(true);
    run_command("pactl set-default-sink vsink");
    ASSERT_EQ(hr, 0);
    EXPECT_FALSE(h_.wait_stopped(300));

    ASSERT_TRUE(run_command("pactl unload-module " + std::to_string(std::stoi(module))));
    ASSERT_TRUE(h_.wait_stopped());
    EXPECT_EQ(h_.stopped.front(), "录取系统音频出错, 请检查你的音频设备");
}

// Runs without a server: the program's own check that none answers.
TEST(Pulse_unreachable, the_task_does_not_start_and_says_the_device_cannot_be_opened)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/lanyin/native");
    Audio_worker_thr worker(platform::default_audio_system());
    QObject receiver;
    QStringList msgs;
    QObject::connect(&worker, &Audio_worker_thr::show_msg, &receiver, [&](const QString& m) { msgs << m; },
                     Qt::QueuedConnection);
    worker.account().set_user_token("user-token");
    const bool started = worker.spawn_task();
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);

    EXPECT_FALSE(started);
    ASSERT_TRUE(wait_for([&] { return !msgs.isEmpty(); }));
    EXPECT_EQ(msgs.front(), "打开音频设备出错, 请检查你的音频设备");
}

}  // namespace
