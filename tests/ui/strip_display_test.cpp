// What the strip shows: subtitles, messages, font sizes, show types, appearance and menu.
#include "app/application.h"
#include "test_desktop.h"
#include "strip_fixture.h"
#include "core/placement/window_geometry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>

namespace {

// The source line shows this text at start, and it is shown again wherever a line has nothing else
// to show.
const QString greeting = "岚音同传为您服务";

int point_size(QWidget* w, const char* label)
{
    return child<QLabel>(w, label)->font().pointSize();
}

// QIcon has no equality of its own, so icons are compared by rendering each one at 24×24 and
// comparing the images pixel by pixel.
QImage icon_image(const QIcon& icon)
{
    return icon.pixmap(24, 24).toImage();
}

TEST(Strip_resources, every_icon_loads)
{
    // This test builds its own Application without the fixture, so the services are moved out of
    // reach first, with an empty data path.
    point_services_at_closed_port();
    Application app(test_desktop(std::make_shared<platform::Fake_audio_system>(), silent_secret_store()), QString());
    MainWindow& w = app.strip();
    const char* paths[] = {":/icon/version3/start.png",  ":/icon/version3/stop.png",
                           ":/icon/version2/user_and_setting.png", ":/icon/version3/lock.png",
                           ":/icon/version3/unlock.png", ":/icon/minimize.svg",
                           ":/icon/minimize-white.svg",  ":/icon/version2/misuse.png"};
    for (const char* p : paths)
        EXPECT_FALSE(QIcon(p).pixmap(24, 24).isNull()) << p;
}

TEST_F(Strip_test, starts_with_the_greeting_and_the_form_defaults)
{
    EXPECT_EQ(w_->objectName(), "Subtitle_window");
    EXPECT_EQ(w_->windowTitle(), "岚音同传");
    EXPECT_EQ(source_line(), greeting);
    EXPECT_EQ(trans_line(), "");
    EXPECT_EQ(child<QComboBox>(w_, "lang_combo_")->currentText(), "英中");
    EXPECT_EQ(child<QComboBox>(w_, "sound_src_")->currentText(), "麦克风");
    EXPECT_EQ(point_size(w_, "subtitle_label"), 25);
    EXPECT_TRUE(w_->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w_->testAttribute(Qt::WA_TranslucentBackground));
    // Later tests rely on these limits: the height stays between 100 and 400 whatever the font or
    // text.
    EXPECT_EQ(w_->minimumSize(), QSize(1000, 100));
    EXPECT_EQ(w_->maximumSize(), QSize(2000, 400));
}

TEST_F(Strip_test, is_placed_on_the_available_area_of_its_screen)
{
    if (!have_display())
        GTEST_SKIP() << "needs a real screen (DISPLAY)";
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Its height follows the font size and the show type.
    const QRect expected = strip_geometry(available, QSize(1800, w_->height()));
    EXPECT_EQ(w_->geometry(), expected);
    EXPECT_EQ(w_->get_screen_rect(), available);

    show_window();
    // The window system put it there too: bottom edge 10 pixels above the available bottom.
    const QRect on_screen = w_->windowHandle()->geometry();
    EXPECT_EQ(on_screen.topLeft(), expected.topLeft());
    // bottom() is the last row, so bottom() + 1 is one past it. For an available bottom of 1079,
    // the strip's last row must be 1069, leaving 10 rows free.
    EXPECT_EQ(on_screen.bottom() + 1 + 10, available.bottom() + 1);
    EXPECT_EQ(on_screen.center().x(), available.center().x());
}

TEST_F(Strip_test, shows_pairs_of_any_length)
{
    struct Case {
        QList<QString> pair;
        QString source, trans;
    };
    const Case cases[] = {
        {{"hello", "你好"}, "hello", "你好"},
        {{"only the source"}, "only the source", ""},
        {{}, "", ""},
        {{"a", "b", "ignored"}, "a", "b"},
    };
    for (const auto& c : cases) {
        // A previous pair is shown first, so a case with a missing element proves the line is
        // cleared rather than left holding the old text.
        w_->show_subtitle({"previous", "上一句"});
        w_->show_subtitle(c.pair);
        EXPECT_EQ(source_line(), c.source);
        EXPECT_EQ(trans_line(), c.trans);
    }
}

TEST_F(Strip_test, messages_use_the_visible_line_in_the_chosen_font_size)
{
    show_window();
    w_->show_subtitle({"source", "译文"});
    // With both lines shown, the message takes the source line and empties the translation line.
    // Both labels keep the default size of 25.
    w_->show_msg("已开始录音");
    EXPECT_EQ(source_line(), "已开始录音");
    EXPECT_EQ(trans_line(), "");
    EXPECT_EQ(point_size(w_, "subtitle_label"), 25);
    EXPECT_EQ(point_size(w_, "subtitle_label_trans"), 25);

    // Translation only: the message goes to the translation line.
    child<QRadioButton>(hub(), "radio_show_trans_")->setChecked(true);
    w_->show_subtitle({"source", "译文"});
    w_->show_msg("请先登录");
    EXPECT_EQ(trans_line(), "请先登录");
    EXPECT_EQ(source_line(), "");
}

TEST_F(Strip_test, a_message_while_the_strip_is_hidden_is_kept_for_later)
{
    child<QRadioButton>(hub(), "radio_show_trans_")->setChecked(true);
    // The strip was never shown, so this checks that the labels are still written while it is
    // hidden.
    ASSERT_FALSE(w_->isVisible());
    w_->show_msg("语音任务已停止, 岚音同传为您服务");
    EXPECT_EQ(trans_line(), "语音任务已停止, 岚音同传为您服务");
    EXPECT_EQ(source_line(), "");
}

TEST_F(Strip_test, show_types_choose_the_lines_and_the_height)
{
    show_window();
    // The height with both lines is read first and serves as the reference for the other show
    // types.
    const int both = w_->height();
    auto* source = child<QLabel>(w_, "subtitle_label");
    auto* trans = child<QLabel>(w_, "subtitle_label_trans");

    struct Case {
        const char* radio;
        bool source_visible, trans_visible;
    };
    const Case cases[] = {
        {"radio_show_text_", true, false},
        {"radio_show_trans_", false, true},
        {"radio_show_text_trans_", true, true},
    };
    // Zero means no single-language case has been seen yet. The first such case records its
    // height, and the next must match it.
    int one_language = 0;
    for (const auto& c : cases) {
        child<QRadioButton>(hub(), c.radio)->setChecked(true);
        EXPECT_EQ(source->isVisible(), c.source_visible) << c.radio;
        EXPECT_EQ(trans->isVisible(), c.trans_visible) << c.radio;
        if (c.source_visible && c.trans_visible) {
            EXPECT_EQ(w_->height(), both) << c.radio;
            continue;
        }
        // One language needs less room than two, and either one the same.
        EXPECT_LT(w_->height(), both) << c.radio;
        if (one_language) {
            EXPECT_EQ(w_->height(), one_language) << c.radio;
        }
        one_language = w_->height();
    }
}

TEST_F(Strip_test, font_size_reshows_the_lines_or_the_greeting)
{
    auto* slider = child<QSlider>(hub(), "font_size_slider_");
    struct Case {
        const char* show_type_radio;
        QList<QString> shown;
        QString source, trans;
    };
    const Case cases[] = {
        {"radio_show_text_trans_", {"hello", "你好"}, "hello", "你好"},
        {"radio_show_text_trans_", {}, greeting, ""},
        {"radio_show_trans_", {"hello"}, "hello", greeting},
        // Both would be the greeting: it is shown once.
        {"radio_show_trans_", {}, greeting, ""},
    };
    // Sizes start at 26, one above the default of 25, and rise with each case. Each setValue is
    // then a real change, which a slider only signals when its value differs.
    int size = 26;
    for (const auto& c : cases) {
        child<QRadioButton>(hub(), c.show_type_radio)->setChecked(true);
        w_->show_subtitle(c.shown);
        slider->setValue(size);
        EXPECT_EQ(source_line(), c.source) << c.show_type_radio;
        EXPECT_EQ(trans_line(), c.trans) << c.show_type_radio;
        EXPECT_EQ(point_size(w_, "subtitle_label"), size);
        EXPECT_EQ(point_size(w_, "subtitle_label_trans"), size);
        ++size;
    }
}

// One short pair gives the base height. Text of 120 × 6 characters must grow the strip but stay
// within 400, and a short pair again must give back exactly the base height.
TEST_F(Strip_test, the_strip_fits_its_lines_after_each_subtitle)
{
    show_window();
    w_->show_subtitle({"short", "短"});
    const int one_line = w_->height();
    EXPECT_LE(one_line, 200);

    // Text that needs more lines than the labels' minimum grows the strip, up to its maximum.
    const QString long_text = QString("很长的字幕 ").repeated(120);
    w_->show_subtitle({long_text, long_text});
    EXPECT_GT(w_->height(), one_line);
    EXPECT_LE(w_->height(), 400);

    w_->show_subtitle({"short", "短"});
    EXPECT_EQ(w_->height(), one_line);
}

TEST_F(Strip_test, background_and_text_follow_opacity_and_brightness)
{
    auto* opacity = child<QSlider>(hub(), "background_opacity_slider_");
    // The opacity slider's value goes straight into the alpha percentage of the window's
    // background rule: 50 gives 50%, and 70 gives 70%.
    EXPECT_EQ(opacity->value(), 50);
    EXPECT_EQ(w_->styleSheet(), "QDialog, QDialog > QLabel, QDialog > .QWidget, QDialog > .QWidget > QWidget { "
                                "background-color: rgba(255,255,255,50%); }");

    opacity->setValue(70);
    EXPECT_EQ(w_->styleSheet(), "QDialog, QDialog > QLabel, QDialog > .QWidget, QDialog > .QWidget > QWidget { "
                                "background-color: rgba(255,255,255,70%); }");
    EXPECT_EQ(child<QWidget>(w_, "subtitle_label")->styleSheet(),
              "*{ color: rgb(0, 0, 0); background-color: rgba(0,0,0,0%) } "
              "QPushButton{ background-color: transparent; border: none; }");
    EXPECT_EQ(child<QWidget>(w_, "lang_combo_")->styleSheet(),
              "QComboBox { color: rgb(0, 0, 0); background-color: rgba(255,255,255,20%) } "
              "QComboBox:disabled { color: rgba(0,0,0,35%); background-color: rgba(128,128,128,35%) } "
              "QComboBox::drop-down { border: none; width: 18px } "
              "QComboBox::down-arrow { image: url(:/icon/combo-arrow.png) } "
              "QComboBox::down-arrow:disabled { image: url(:/icon/combo-arrow-disabled.png) }");
    EXPECT_EQ(child<QWidget>(w_, "toggle_btn")->styleSheet(),
              "background-color: transparent; border: none;color: rgb(0, 0, 0);");
    EXPECT_EQ(child<QWidget>(w_, "label")->styleSheet(),
              "color: rgba(0,185,119,100%); background-color: rgba(255,255,255,70%) ");
    EXPECT_EQ(icon_image(child<QPushButton>(w_, "minimize_btn")->icon()),
              icon_image(QIcon(":/icon/minimize.svg")));

    // The dark background switches to black, keeps the 70% alpha, and turns text and combo arrows
    // white. The "label" style stays the same in both looks.
    child<QRadioButton>(hub(), "radio_dark_background_")->setChecked(true);
    EXPECT_EQ(w_->styleSheet(), "QDialog, QDialog > QLabel, QDialog > .QWidget, QDialog > .QWidget > QWidget { "
                                "background-color: rgba(0,0,0,70%); }");
    for (const char* name : {"subtitle_label", "subtitle_label_trans", "menu_widget_", "label_3", "label_sound_src_"})
        EXPECT_EQ(child<QWidget>(w_, name)->styleSheet(),
                  "*{ color: rgb(255, 255, 255); background-color: rgba(0,0,0,0%) } "
                  "QPushButton{ background-color: transparent; border: none; }")
            << name;
    for (const char* name : {"lang_combo_", "sound_src_"})
        EXPECT_EQ(child<QWidget>(w_, name)->styleSheet(),
                  "QComboBox { color: rgb(255, 255, 255); background-color: rgba(0,0,0,20%) } "
                  "QComboBox:disabled { color: rgba(255,255,255,35%); background-color: rgba(128,128,128,35%) } "
                  "QComboBox::drop-down { border: none; width: 18px } "
                  "QComboBox::down-arrow { image: url(:/icon/combo-arrow-white.png) } "
                  "QComboBox::down-arrow:disabled { image: url(:/icon/combo-arrow-disabled-white.png) }")
            << name;
    EXPECT_EQ(child<QWidget>(w_, "toggle_btn")->styleSheet(),
              "background-color: transparent; border: none;color: rgb(255, 255, 255);");
    EXPECT_EQ(child<QWidget>(w_, "label")->styleSheet(),
              "color: rgba(0,185,119,100%); background-color: rgba(255,255,255,70%) ");
    EXPECT_EQ(icon_image(child<QPushButton>(w_, "minimize_btn")->icon()),
              icon_image(QIcon(":/icon/minimize-white.svg")));
    // The two minimize icons must differ, or the icon checks above could not tell the light look
    // from the dark one.
    EXPECT_NE(icon_image(QIcon(":/icon/minimize-white.svg")), icon_image(QIcon(":/icon/minimize.svg")));
}

TEST_F(Strip_test, the_menu_button_hides_and_shows_the_task_controls)
{
    // isVisible() is only true for children of a shown window, so the strip is shown before the
    // controls are checked.
    show_window();
    auto* toggle = child<QPushButton>(w_, "btn_toggle_menu_");
    const char* task_controls[] = {"lang_combo_", "toggle_btn", "label_3", "label_sound_src_", "sound_src_",
                                   "btn_login_and_settting_"};
    const char* always_shown[] = {"label", "btn_toggle_menu_", "minimize_btn", "close_btn"};

    // The menu starts open, so the first click hides the task controls and the second click brings
    // them back.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(w_->is_menu_visible());
    for (const char* name : task_controls)
        EXPECT_FALSE(child<QWidget>(w_, name)->isVisible()) << name;
    for (const char* name : always_shown)
        EXPECT_TRUE(child<QWidget>(w_, name)->isVisible()) << name;
    EXPECT_EQ(toggle->toolTip(), "显示菜单");
    EXPECT_EQ(icon_image(toggle->icon()), icon_image(QIcon(":/icon/version3/unlock.png")));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(w_->is_menu_visible());
    for (const char* name : task_controls)
        EXPECT_TRUE(child<QWidget>(w_, name)->isVisible()) << name;
    EXPECT_EQ(toggle->toolTip(), "隐藏菜单");
    EXPECT_EQ(icon_image(toggle->icon()), icon_image(QIcon(":/icon/version3/lock.png")));
}

}  // namespace
