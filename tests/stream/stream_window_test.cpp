// The subtitle strip showing the local service's lines: once with the scripted sound server,
// and once with the real sound server capturing speech played into its null sink.
#include "app/application.h"
#include "test_desktop.h"
#include "pulse_env.h"
#include "stream_rig.h"
#include "gui/strip/window1.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Looks the label up by object name. A missing label gives an empty string, so the comparison
// fails instead of crashing.
QString label_text(MainWindow& w, const char* name)
{
    auto* label = w.findChild<QLabel*>(name);
    return label ? label->text() : QString();
}

// Both lines of the strip show the pair.
bool strip_shows(MainWindow& w, const QString& source, const QString& trans)
{
    return label_text(w, "subtitle_label") == source && label_text(w, "subtitle_label_trans") == trans;
}

// The whole screen, for looking at by eye; only when LANYIN_SCREENSHOT_DIR names a folder.
void save_screenshot(const char* name)
{
    const QString dir = qEnvironmentVariable("LANYIN_SCREENSHOT_DIR");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    // grabWindow(0) captures the whole screen, not just the strip, and saves it under the given
    // name in that folder.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name));
}

void start_from_the_strip(MainWindow& w, int sound_source)
{
    // Index 0 is the first sound source and 1 is 系统 (what the computer plays), as the other tests
    // here use it.
    w.findChild<QComboBox*>("sound_src_")->setCurrentIndex(sound_source);
    // 英中, one sentence after another.
    w.findChild<QComboBox*>("lang_combo_")->setCurrentIndex(1);
    // Clicking the toggle button starts the task with the choices just made. The same click stops
    // it later.
    QTest::mouseClick(w.findChild<QPushButton*>("toggle_btn"), Qt::LeftButton);
}

const QString first_en = "Welcome to Lanyin simultaneous interpretation.";
const QString first_zh = "欢迎使用岚音同传。";
const QString second_en = "The subtitles follow what your computer is playing.";
const QString second_zh = "字幕会跟随电脑正在播放的内容。";

TEST(Stream_window, the_strip_shows_the_services_sentences)
{
    nlohmann::json scenario = demo_scenario();
    scenario["interpretation"]["sentence_voice_ms"] = 1000;
    Local_service service(scenario);
    QTemporaryDir dir;
    auto audio = std::make_shared<platform::Fake_audio_system>();
    Application app(test_desktop(audio), dir.path());
    MainWindow& w = app.strip();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    app.worker().account().set_user_token(user_token());

    // 8 s of constant, non-silent audio is queued before the start, and is handed out at about
    // real time once capture begins.
    feed_audio(*audio, 8000);
    start_from_the_strip(w, 0);
    // The language combo's index 1 must map to the one-sentence-at-a-time English to Chinese mode.
    EXPECT_EQ(app.worker().trans_type, "en2zh-q");
    // Right after the start, before any result arrives, the source line shows the recording
    // notice.
    EXPECT_EQ(label_text(w, "subtitle_label"), "已开始录音");
    ASSERT_TRUE(wait_for([&] { return strip_shows(w, first_en, first_zh); }, 10000));
    ASSERT_TRUE(wait_for([&] { return strip_shows(w, second_en, second_zh); }, 15000));

    QTest::mouseClick(w.findChild<QPushButton*>("toggle_btn"), Qt::LeftButton);
    EXPECT_FALSE(app.worker().is_task_running());
}

TEST(Stream_window, a_restored_sound_source_is_what_the_next_task_captures)
{
    Local_service service(demo_scenario());
    QTemporaryDir dir;
    {
        // A user who chose 系统 in an earlier run.
        Application earlier_app(test_desktop(std::make_shared<platform::Fake_audio_system>()), dir.path());
        MainWindow& earlier = earlier_app.strip();
        auto* combo = earlier.findChild<QComboBox*>("sound_src_");
        combo->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // it is emitted by hand to make the app take the choice before writing settings.
        emit combo->activated(1);
        // Settings go into the temporary folder that the second Application below reads.
        earlier_app.write_settings();
    }
    Application app(test_desktop(std::make_shared<platform::Fake_audio_system>()), dir.path());
    MainWindow& w = app.strip();
    app.worker().account().set_user_token(user_token());
    EXPECT_EQ(w.findChild<QComboBox*>("sound_src_")->currentText(), "系统");

    QTest::mouseClick(w.findChild<QPushButton*>("toggle_btn"), Qt::LeftButton);
    ASSERT_TRUE(app.worker().is_task_running());
    ASSERT_TRUE(wait_for([&] { return !interpretation_handshakes(service).empty(); }, 10000));
    // The handshake tells the service which source is being captured, here the restored 系统 choice.
    EXPECT_EQ(interpretation_handshakes(service).front()["headers"]["audio-src"], "system");
    QTest::mouseClick(w.findChild<QPushButton*>("toggle_btn"), Qt::LeftButton);
    EXPECT_FALSE(app.worker().is_task_running());
}

TEST(Stream_window, the_strip_shows_the_lines_while_the_system_plays_speech)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !pulse_server_answers())
        GTEST_SKIP() << "needs an X server and a PulseAudio server (scripts/with-test-env.sh)";
    QTemporaryDir dir;
    const std::string speech = QDir(dir.path()).filePath("speech.wav").toStdString();
    ASSERT_TRUE(make_speech_wav(speech, "Welcome. The computer plays this sentence, and the strip shows what the "
                                        "service recognised, one sentence after another."));

    nlohmann::json scenario = demo_scenario();
    scenario["interpretation"]["sentence_voice_ms"] = 1200;
    Local_service service(scenario);
    // The desktop's own sound server.
    Application app(test_desktop(nullptr), dir.path());
    MainWindow& w = app.strip();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    app.worker().account().set_user_token(user_token());

    start_from_the_strip(w, 1);  // 系统: what the computer plays
    ASSERT_TRUE(app.worker().is_task_running());
    // The first record means the interpretation connection exists before any speech plays.
    ASSERT_TRUE(service.wait_for_records(1));
    QTest::qWait(500);

    // Playback runs on its own thread because this thread must keep running the waits and the
    // window's events.
    std::thread player([&] { play_wav(speech); });
    const bool first = wait_for([&] { return strip_shows(w, first_en, first_zh); }, 15000);
    save_screenshot("strip-first-sentence.png");
    const bool second = wait_for([&] { return strip_shows(w, second_en, second_zh); }, 15000);
    save_screenshot("strip-second-sentence.png");
    // Joined before any EXPECT, and the waits store bools instead of ASSERTing, so an early return
    // cannot destroy a joinable thread.
    player.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);

    // Only audio that was played counts as speech: the service heard voice.
    long long voice_bytes = 0;
    for (const auto& r : service.records())
        if (r.value("event", "") == "audio" && r.value("voiced", false))
            voice_bytes += r.value("bytes", 0LL);
    // At 32 bytes a millisecond, this is at least two sentence_voice_ms spans (2 × 1200 ms) of
    // voiced audio: 76,800 bytes.
    EXPECT_GE(voice_bytes, 2 * 1200 * 32);

    QTest::mouseClick(w.findChild<QPushButton*>("toggle_btn"), Qt::LeftButton);
    EXPECT_FALSE(app.worker().is_task_running());
}

}  // namespace
