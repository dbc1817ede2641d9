// How the strip lays out its lines: one height for every line of a font size, even gaps, the
// chosen size for the greeting and the messages, and selectors that look disabled during a task.
#include "app/application.h"
#include "test_desktop.h"
#include "core/config/global_conf.h"
#include "strip_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTcpServer>
#include <iostream>

namespace {

// One item the strip displays. A message uses only its first line. A subtitle pair passes all its
// lines, which may be none, one or two.
struct Shown {
    bool message;  // else a subtitle pair
    QList<QString> lines;
};

// What the strip shows in a session: its own messages and subtitle pairs of both directions,
// the English ones up to two lines long.
const Shown session[] = {
    {true, {"岚音同传为您服务"}},
    {true, {"已开始录音"}},
    {true, {"当前处于连续模式,可在设置中更改"}},
    {false, {"Good morning everyone, and welcome to the conference.", "大家早上好，欢迎参加本次会议。"}},
    {false, {"今天我们将讨论同声传译。", "Today we will talk about simultaneous interpretation."}},
    {false,
     {"The first speaker is from the research team, and she will talk about the history of the project.",
      "第一位发言人来自研究团队。"}},
    {false, {"ok", "好"}},
    {false, {"Quick brown fox"}},
    {false, {}},
    {true, {"语音任务已停止, 岚音同传为您服务"}},
};

// A message entry must hold at least one line, because front() on an empty list is undefined.
void show(MainWindow& w, const Shown& s)
{
    if (s.message)
        w.show_msg(s.lines.front());
    else
        w.show_subtitle(s.lines);
}

// Each show type is tried, so the height rule holds whether the source, the translation or both
// are shown.
const char* const show_type_radios[] = {"radio_show_text_trans_", "radio_show_text_", "radio_show_trans_"};

TEST_F(Strip_test, every_line_of_one_font_size_keeps_the_strips_height)
{
    show_window();
    // Two widths change how the long English lines wrap, and three font sizes change the line
    // height; every combination must keep one height.
    for (const int width : {1356, 1800}) {
        for (const int size : {23, 25, 32}) {
            for (const char* radio : show_type_radios) {
                child<QRadioButton>(hub(), radio)->setChecked(true);
                // Width and font size are set first, so the height read next is the baseline that
                // every item of the session must keep.
                w_->resize(width, w_->height());
                child<QSlider>(hub(), "font_size_slider_")->setValue(size);
                const int height = w_->height();
                for (const Shown& s : session) {
                    show(*w_, s);
                    // value(0) gives an empty string for the empty subtitle, where front() would
                    // not be defined.
                    EXPECT_EQ(w_->height(), height) << width << " px, " << size << " pt, " << radio << ": "
                                                    << s.lines.value(0).toStdString();
                }
            }
        }
    }
}

TEST_F(Strip_test, two_lines_have_even_gaps_and_one_line_is_centred)
{
    show_window();
    const QWidget* menu = child<QWidget>(w_, "menu_widget_");
    const QLabel* source = child<QLabel>(w_, "subtitle_label");
    const QLabel* trans = child<QLabel>(w_, "subtitle_label_trans");
    for (const int size : {23, 28, 32}) {
        child<QSlider>(hub(), "font_size_slider_")->setValue(size);

        w_->show_subtitle({"Good morning everyone.", "大家早上好。"});
        // bottom() is top + height − 1, hence the −1, so that touching widgets give a gap of 0.
        // For example, a menu bottom at 39 and a label top at 40 give 0.
        const int above = source->geometry().top() - menu->geometry().bottom() - 1;
        const int between = trans->geometry().top() - source->geometry().bottom() - 1;
        // The gap below runs to the window's own bottom edge, measured the same way.
        const int below = w_->height() - trans->geometry().bottom() - 1;
        EXPECT_GT(between, 0) << size;
        // The 1-pixel tolerance allows an odd leftover pixel to fall on either side.
        EXPECT_NEAR(above, between, 1) << size;
        EXPECT_NEAR(below, between, 1) << size;

        // A message uses only the source label, which must sit with equal space above and below
        // it.
        w_->show_msg("已开始录音");
        const int top = source->geometry().top() - menu->geometry().bottom() - 1;
        const int bottom = w_->height() - source->geometry().bottom() - 1;
        EXPECT_NEAR(top, bottom, 1) << size;
    }
}

TEST(Strip_font_size, the_greeting_and_messages_are_in_the_stored_size)
{
    point_services_at_closed_port();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("settings");
    QFile file(dir.path() + "/settings/mainwindow.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The settings file is written before the Application exists, so the stored size of 30 is what
    // the strip reads at start.
    file.write("[setting_form]\nsub_font_size=30\n");
    file.close();

    Application app(test_desktop(std::make_shared<platform::Fake_audio_system>(), silent_secret_store()), dir.path());
    MainWindow& w = app.strip();
    auto* source = child<QLabel>(&w, "subtitle_label");
    auto* trans = child<QLabel>(&w, "subtitle_label_trans");
    // The greeting shown at start must already use the stored size, not only text shown later.
    EXPECT_EQ(source->text(), "岚音同传为您服务");
    EXPECT_EQ(source->font().pointSize(), 30);
    EXPECT_EQ(trans->font().pointSize(), 30);
    // The height is taken with the greeting shown; a message and a subtitle must both keep it.
    const int height = w.height();
    w.show_msg("已开始录音");
    EXPECT_EQ(source->font().pointSize(), 30);
    w.show_subtitle({"hello", "你好"});
    EXPECT_EQ(source->font().pointSize(), 30);
    EXPECT_EQ(trans->font().pointSize(), 30);
    EXPECT_EQ(w.height(), height);
    global::reset_global_conf();
}

// Pixels of `w` drawn at full strength in the text colour of the background: black on the light
// one, white on the dark one.
int full_strength_pixels(QWidget* w, bool light)
{
    // The grab keeps alpha, which the check below uses to skip the transparent area.
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Outside the rounded frame the picture is transparent: nothing is drawn there.
            const QRgb pixel = image.pixel(x, y);
            // qGray gives 0..255. On the light background a pixel counts when it is below 60, on
            // the dark one when it is above 195, and only if its alpha is over 128.
            const int gray = qGray(pixel);
            n += qAlpha(pixel) > 128 && (light ? gray < 60 : gray > 195);
        }
    return n;
}

TEST_F(Strip_test, the_selectors_look_disabled_while_disabled)
{
    show_window();
    for (const char* radio : {"radio_light_background_", "radio_dark_background_"}) {
        child<QRadioButton>(hub(), radio)->setChecked(true);
        // Which text colour to look for follows from the radio just checked.
        const bool light = std::string(radio) == "radio_light_background_";
        for (const char* name : {"sound_src_", "lang_combo_"}) {
            auto* combo = child<QComboBox>(w_, name);
            combo->setEnabled(true);
            // More than 20 full-strength pixels while enabled shows that the check can see the
            // text at all. That gives weight to the zero expected once the selector is disabled.
            EXPECT_GT(full_strength_pixels(combo, light), 20) << radio << " " << name;
            // Neither the text nor the arrow.
            combo->setEnabled(false);
            EXPECT_EQ(full_strength_pixels(combo, light), 0) << radio << " " << name;
            // Left enabled, so the next background starts from the enabled look.
            combo->setEnabled(true);
        }
    }
}

// Pictures of the strip in each state, for a person to look at: written to
// $LANYIN_SCREENSHOT_DIR when it names a folder. The screen's width is the X server's.
TEST_F(Strip_test, screenshots_of_every_state)
{
    const QString dir = qEnvironmentVariable("LANYIN_SCREENSHOT_DIR");
    // Runs only when both a display and an output folder are present; otherwise it skips.
    if (!have_display() || dir.isEmpty())
        GTEST_SKIP() << "set LANYIN_SCREENSHOT_DIR and run under an X server";
    // A local server that only listens and never answers. A started task keeps waiting on it, so
    // the "running" picture can be taken.
    QTcpServer silent_service;
    ASSERT_TRUE(silent_service.listen(QHostAddress::LocalHost));
    global::interpreter_host = "127.0.0.1";
    global::interpreter_port = std::to_string(silent_service.serverPort());
    show_window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The screen width is part of each file name, for example strip-1920-1-greeting.png, so runs
    // on different screens do not overwrite each other.
    const QString prefix = QDir(dir).filePath(QString("strip-%1-").arg(screen.width()));
    const auto shoot = [&](const char* name) {
        // The 200 ms wait lets the window repaint before the screen is read.
        QTest::qWait(200);
        // A 10-pixel margin is taken around the frame and clipped to the screen, so the area
        // handed to grabWindow lies inside it.
        const QRect r = w_->frameGeometry().adjusted(-10, -10, 10, 10).intersected(screen);
        // Window id 0 grabs from the whole screen, so the frame and its surroundings are in the
        // picture.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
        ASSERT_TRUE(shot.save(prefix + name + ".png"));
        std::cout << "screenshot: " << (prefix + name).toStdString() << ".png (" << w_->height() << " px high)\n";
    };

    shoot("1-greeting");
    child<QRadioButton>(hub(), "radio_show_text_")->setChecked(true);
    w_->show_subtitle({"Good morning everyone, and welcome to the conference."});
    shoot("2-one-line");
    child<QRadioButton>(hub(), "radio_show_text_trans_")->setChecked(true);
    w_->show_subtitle({"Good morning everyone, and welcome to the conference.", "大家早上好，欢迎参加本次会议。"});
    shoot("3-two-lines");
    w_->show_subtitle({"The first speaker is from the research team, and she will talk about the history of the "
                       "project and what comes next for all of us.",
                       "第一位发言人来自研究团队。"});
    shoot("4-two-lines-wrapped");

    // With a token the start passes the login check and the task really runs.
    app_->worker().account().set_user_token("user-token");
    QTest::mouseClick(child<QPushButton>(w_, "toggle_btn"), Qt::LeftButton);
    ASSERT_TRUE(w_->is_task_running());
    shoot("5-running");
    QTest::mouseClick(child<QPushButton>(w_, "btn_toggle_menu_"), Qt::LeftButton);
    shoot("6-running-menu-shown");
    QTest::mouseClick(child<QPushButton>(w_, "toggle_btn"), Qt::LeftButton);
    shoot("7-stopped");

    child<QRadioButton>(hub(), "radio_dark_background_")->setChecked(true);
    w_->show_subtitle({"Good morning everyone, and welcome to the conference.", "大家早上好，欢迎参加本次会议。"});
    shoot("8-dark-two-lines");
}

}  // namespace
