// The hub's window, navigation, settings page logic and the selectors it mirrors with the strip.
#include "app/application.h"
#include "test_desktop.h"
#include "core/placement/launcher_placement.h"
#include "hub_fixture.h"

#include <QButtonGroup>
#include <QSignalSpy>

namespace {

// Only the buttons that pick a page; the tests expect exactly one of them disabled, the one whose
// page is showing.
std::vector<QPushButton*> page_buttons(Ui::Aggregate_form* h)
{
    return {h->btn_show_login_, h->btn_page_tongchuan_, h->btn_screenshot_page_, h->btn_page_text_trans_,
            h->btn_setting_, h->btn_instruction_};
}

TEST_F(Hub_test, builds_the_window_with_its_captions_and_opens_on_the_login_page)
{
    // No settings or login are stored, so the hub has to start on the login page.
    start();
    EXPECT_EQ(hub_->windowTitle(), "岚音同传");
    EXPECT_EQ(hub_->minimumSize(), QSize(961, 645));
    EXPECT_EQ(hub_->maximumSize(), QSize(9999, 9999));
    EXPECT_EQ(hub_->height(), 645);  // 630 asked, the minimum wins
    EXPECT_TRUE(hub_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(hub_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(hub_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // A null parent makes the hub a top-level window of its own.
    EXPECT_EQ(hub_->parent(), nullptr);

    // The leading space is part of each expected caption, so a trimmed caption fails here.
    EXPECT_EQ(h_->btn_page_tongchuan_->text(), " 同传");
    EXPECT_EQ(h_->btn_screenshot_page_->text(), " 截图翻译");
    EXPECT_EQ(h_->btn_page_text_trans_->text(), " 文字翻译");
    EXPECT_EQ(h_->btn_setting_->text(), " 同传设置");
    EXPECT_EQ(h_->btn_instruction_->text(), " 使用说明");
    EXPECT_EQ(h_->btn_show_floating_win_->text(), " 显示浮窗");
    EXPECT_EQ(h_->btn_toggle_tc_->text(), "开始同传");
    EXPECT_EQ(h_->widget_lang_mode_->maximumHeight(), 150);

    // No stored login: the login page, its button the disabled (green) one.
    EXPECT_EQ(page(), Aggregate_form::page_login);
    for (QPushButton* b : page_buttons(h_))
        EXPECT_EQ(b->isEnabled(), b != h_->btn_show_login_) << b->objectName().toStdString();
    EXPECT_EQ(h_->user_name_->text(), "");
    EXPECT_EQ(h_->left_audio_quota_->text(), "");
    EXPECT_FALSE(app_->is_logged_in());
    // QIcon has no equality, so both icons are rendered at 56 pixels and the images are compared.
    EXPECT_EQ(h_->btn_show_login_->icon().pixmap(56, QIcon::Normal).toImage(),
              Hub_test_access::logged_out_icon(hub_).pixmap(56, QIcon::Normal).toImage());
}

TEST_F(Hub_test, every_page_button_shows_its_page_and_is_the_one_disabled)
{
    start();
    struct Case {
        QPushButton* button;
        int page;
    };
    const Case cases[] = {
        {h_->btn_page_tongchuan_, Aggregate_form::page_tongchuan},
        {h_->btn_screenshot_page_, Aggregate_form::page_screen_capture},
        {h_->btn_page_text_trans_, Aggregate_form::page_text_trans},
        {h_->btn_setting_, Aggregate_form::page_setting},
        {h_->btn_instruction_, Aggregate_form::page_instruction},
        {h_->btn_show_login_, Aggregate_form::page_login},
    };
    // Clicks run in order, so each case also checks leaving the previous case's page; the login
    // case comes last and returns to the starting page.
    for (const Case& c : cases) {
        c.button->click();
        EXPECT_EQ(page(), c.page) << c.button->objectName().toStdString();
        for (QPushButton* b : page_buttons(h_))
            EXPECT_EQ(b->isEnabled(), b != c.button) << b->objectName().toStdString();
    }
    // A logged-in user makes the account button open the user page and ask for the quota.
    QSignalSpy quota_asked(hub_, &Aggregate_form::fetch_quota);
    hub_->show_logged_in("岚音测试");
    // The loop left the login page showing, so the account button is disabled; moving away enables
    // it and makes its click take effect.
    h_->btn_setting_->click();
    // A stale message that the move to the user page must clear.
    h_->user_info_page_msg_->setText("old");
    h_->btn_show_login_->click();
    EXPECT_EQ(page(), Aggregate_form::page_user_info);
    EXPECT_EQ(h_->user_info_page_msg_->text(), "");
    EXPECT_EQ(quota_asked.count(), 1);
}

TEST_F(Hub_test, need_to_login_brings_the_minimised_hub_up_on_the_right_page)
{
    struct Case {
        const char* name;
        bool logged_in;
        int page;
        int quota_requests;
    };
    const Case cases[] = {
        {"logged out", false, Aggregate_form::page_login, 0},
        {"logged in", true, Aggregate_form::page_user_info, 1},
    };
    for (const Case& c : cases) {
        // start() runs for each case, so each case builds its own hub.
        start();
        show_hub();
        if (c.logged_in)
            hub_->show_logged_in("岚音测试");
        else
            hub_->show_logged_out();
        // Moves off the account pages so that the page seen below can only come from the signal.
        h_->btn_page_text_trans_->click();
        // OR keeps the window's other state flags while adding minimised.
        hub_->setWindowState(hub_->windowState() | Qt::WindowMinimized);
        // Created after the login, so only requests caused by need_to_login count: 1 when logged
        // in, 0 when logged out.
        QSignalSpy quota_asked(hub_, &Aggregate_form::fetch_quota);

        emit app_->worker().need_to_login();  // as the worker does, from its own thread's point of view queued
        // qWaitFor spins the event loop because the hub reacts after the emit returns; a page that
        // never comes up fails after qWaitFor's default timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page() == c.page; })) << c.name;
        EXPECT_FALSE(hub_->windowState().testFlag(Qt::WindowMinimized)) << c.name;
        EXPECT_TRUE(hub_->isVisible()) << c.name;
        EXPECT_FALSE(h_->btn_show_login_->isEnabled()) << c.name;
        EXPECT_TRUE(h_->btn_page_text_trans_->isEnabled()) << c.name;
        EXPECT_EQ(quota_asked.count(), c.quota_requests) << c.name;
        // The login page and the user page each carry their own message.
        if (c.page == Aggregate_form::page_login)
            EXPECT_EQ(h_->msg_->text(), "登录后才能使用此功能,\n注: 目前文本翻译和图片翻译免费.");
        else
            EXPECT_EQ(h_->user_info_page_msg_->text(),
                      "当前用户信息无效, 请点击\"切换账号\"重新登录,\n\t\t注: 目前文本翻译和图片翻译免费.");
    }
}

TEST_F(Hub_test, each_language_shows_only_its_own_mode_buttons)
{
    start();
    const std::vector<QRadioButton*> modes = {h_->zh_en_continuous_, h_->zh_en_noncontinuous_,
                                              h_->en_zh_continuous_, h_->en_zh_noncontinuous_,
                                              h_->zh_jp_continuous_, h_->zh_jp_noncontinuous_,
                                              h_->jp_zh_continuous_, h_->jp_zh_noncontinuous_};
    struct Case {
        QRadioButton* language;
        std::vector<QRadioButton*> shown;
    };
    const Case cases[] = {
        {h_->radio_zh2en_, {h_->zh_en_noncontinuous_}},
        {h_->radio_en2zh_, {h_->en_zh_continuous_, h_->en_zh_noncontinuous_}},
        {h_->radio_zh2ja_, {h_->zh_jp_noncontinuous_}},
        {h_->radio_ja2zh_, {h_->jp_zh_continuous_, h_->jp_zh_noncontinuous_}},
    };
    // For zh2en and zh2ja only the non-continuous button may show; for en2zh and ja2zh both show;
    // the rest of the eight must be hidden.
    for (const Case& c : cases) {
        c.language->setChecked(true);
        for (QRadioButton* m : modes) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), m) != c.shown.end();
            // isHidden is used because the hub is never shown here, and isVisible would report
            // false for every child.
            EXPECT_EQ(!m->isHidden(), shown)
                << c.language->text().toStdString() << " " << m->objectName().toStdString();
        }
    }
}

TEST_F(Hub_test, the_language_follows_between_strip_and_hub_without_echo)
{
    start();
    // QOverload picks the int overload of the signal.
    QSignalSpy hub_combo(h_->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy strip_combo(w_->ui->lang_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged));

    // Strip index 3 must check the hub's ja2zh radio; each combo fires exactly once, so the mirror
    // does not bounce the change back.
    w_->ui->lang_combo_->setCurrentIndex(3);
    EXPECT_EQ(hub_combo.count(), 1);
    EXPECT_EQ(strip_combo.count(), 1);
    EXPECT_EQ(h_->lang_combo_->currentIndex(), 3);
    EXPECT_TRUE(h_->radio_ja2zh_->isChecked());
    // ja2zh starts in non-continuous mode, and the strip's line reports that.
    EXPECT_EQ(strip_line(), "当前处于非连续模式,可在设置中更改");

    // From the hub's radio and from its combo, back to the strip.
    h_->radio_zh2en_->setChecked(true);
    EXPECT_EQ(w_->ui->lang_combo_->currentIndex(), 0);
    EXPECT_EQ(h_->lang_combo_->currentIndex(), 0);
    // Index 0 (zh2en) gives the strip's default line instead of a mode notice.
    EXPECT_EQ(strip_line(), "岚音同传为您服务");
    h_->lang_combo_->setCurrentIndex(1);
    EXPECT_EQ(w_->ui->lang_combo_->currentIndex(), 1);
    EXPECT_TRUE(h_->radio_en2zh_->isChecked());
    // Three changes for each combo (to 3, to 0, to 1); an echo between them would push the counts
    // higher.
    EXPECT_EQ(hub_combo.count(), 3);
    EXPECT_EQ(strip_combo.count(), 3);

    // Flipping the mode tells the user which one is on.
    h_->en_zh_continuous_->setChecked(true);
    EXPECT_EQ(strip_line(), "当前处于连续模式,可在设置中更改");
}

TEST_F(Hub_test, the_sound_source_follows_between_strip_and_hub)
{
    start();
    w_->ui->sound_src_->setCurrentIndex(1);
    // setCurrentIndex never emits activated, which Qt sends only for user choices, so the test
    // emits it to start the mirroring.
    emit w_->ui->sound_src_->activated(1);
    EXPECT_EQ(h_->sound_src_->currentIndex(), 1);
    h_->sound_src_->setCurrentIndex(0);
    emit h_->sound_src_->activated(0);
    EXPECT_EQ(w_->ui->sound_src_->currentIndex(), 0);
}

TEST_F(Hub_test, reset_puts_every_control_back_and_the_strip_follows)
{
    start();
    h_->radio_zh2ja_->setChecked(true);
    h_->background_opacity_slider_->setValue(90);
    h_->radio_dark_background_->setChecked(true);
    h_->radio_show_trans_->setChecked(true);
    h_->en_zh_continuous_->setChecked(true);
    h_->jp_zh_continuous_->setChecked(true);
    h_->font_size_slider_->setValue(31);
    // Index 4 sets the worker's timeout to 30 minutes; after the reset, index 1 gives 5.
    h_->combo_box_no_audio_timeout_->setCurrentIndex(4);
    EXPECT_EQ(app_->worker().no_audio_timeout_minutes, 30);
    // Dark background at the slider's 90 gives black at 90% in the strip's style; after the reset,
    // light at 50 gives white at 50%.
    EXPECT_TRUE(w_->styleSheet().contains("rgba(0,0,0,90%)"));

    h_->btn_reset_->click();
    EXPECT_TRUE(h_->radio_en2zh_->isChecked());
    EXPECT_EQ(h_->background_opacity_slider_->value(), 50);
    EXPECT_TRUE(h_->radio_light_background_->isChecked());
    EXPECT_TRUE(h_->radio_show_text_trans_->isChecked());
    EXPECT_TRUE(h_->en_zh_noncontinuous_->isChecked());
    EXPECT_TRUE(h_->jp_zh_noncontinuous_->isChecked());
    EXPECT_EQ(h_->font_size_slider_->value(), 25);
    EXPECT_EQ(h_->combo_box_no_audio_timeout_->currentIndex(), 1);
    // The strip took every change through the controls' own signals.
    EXPECT_EQ(w_->ui->lang_combo_->currentIndex(), 1);
    EXPECT_EQ(app_->worker().no_audio_timeout_minutes, 5);
    EXPECT_TRUE(w_->styleSheet().contains("rgba(255,255,255,50%)"));
    // isVisibleTo checks against the strip, which is never shown, so plain isVisible would be
    // false.
    EXPECT_TRUE(w_->ui->subtitle_label->isVisibleTo(w_));
    EXPECT_TRUE(w_->ui->subtitle_label_trans->isVisibleTo(w_));
}

TEST_F(Hub_test, the_font_size_label_follows_the_handle)
{
    start();
    QLabel* label = h_->label_font_size_;
    const int w = h_->widget_font_size_->width();
    // These are asserts because every position below holds only for a 320-wide row and a 24-wide
    // label.
    ASSERT_EQ(w, 320);
    ASSERT_EQ(label->width(), 24);
    struct Case {
        int value;
        int x;
    };
    // x = round(320 / 9 * (v - 23)), at most 320 - 24.
    const Case cases[] = {{23, 0}, {24, 36}, {25, 71}, {28, 178}, {31, 284}, {32, 296}, {30, 249}};
    for (const Case& c : cases) {
        h_->font_size_slider_->setValue(c.value);
        EXPECT_EQ(label->text(), QString::number(c.value));
        EXPECT_EQ(label->pos(), QPoint(c.x, 0)) << c.value;
    }
}

TEST(Floating_window_position, sits_at_the_right_edge_200_rows_above_the_bottom)
{
    struct Case {
        QRect available;
        QSize launcher;
        QPoint top_left;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {60, 60}, {1859, 779}},
        {{0, 0, 1366, 728}, {80, 40}, {1285, 487}},
        {{1920, 24, 1280, 1000}, {60, 60}, {3139, 763}},  // a second screen right of the first
    };
    for (const Case& c : cases) {
        // First case: right() is 1919 and bottom() is 1039, so x = 1919 − 60 = 1859 and y = 1039 −
        // 201 − 59 = 779. Third case: x = 3199 − 60 = 3139 and y = 1023 − 201 − 59 = 763.
        const QPoint p = floating_window_position(c.available, c.launcher);
        EXPECT_EQ(p, c.top_left);
        // Its last column one inside the area, its last row 201 rows above the area's last row.
        EXPECT_EQ(p.x() + c.launcher.width(), c.available.right());
        EXPECT_EQ(c.available.bottom() - (p.y() + c.launcher.height() - 1), 201);
    }
}

TEST_F(Hub_test, closing_the_hub_while_the_strip_is_hidden_keeps_a_window_on_screen)
{
    start();
    show_hub();
    // With the strip hidden, the hub is the only visible window when it closes.
    w_->hide();
    ASSERT_FALSE(w_->isVisible());
    hub_->close();
    EXPECT_FALSE(hub_->isVisible());
    // The launcher is the window that stays.
    EXPECT_TRUE(hub_->is_floating_window_visible());
    EXPECT_FALSE(w_->isVisible());
    // The hub's toggle must agree with the launcher's state: checked, with the close caption.
    EXPECT_TRUE(h_->btn_show_floating_win_->isChecked());
    EXPECT_EQ(h_->btn_show_floating_win_->text(), " 关闭浮窗");
}

TEST_F(Hub_test, the_help_page_names_the_data_folder_of_this_run)
{
    start();
    const QString help = h_->label_instruction_->text();
    EXPECT_FALSE(help.contains("{data_dir}"));
    // The folder may appear as a native, HTML-escaped path, or shortened with ~ when the fixture's
    // folder lies under home.
    EXPECT_TRUE(help.contains(QDir::toNativeSeparators(dir_.path()).toHtmlEscaped()) ||
                help.contains("~" + dir_.path().mid(QDir::homePath().size())));
    // Written for this program's desktop.
    EXPECT_FALSE(help.contains("windows", Qt::CaseInsensitive));
    EXPECT_TRUE(help.contains("PulseAudio"));

    // Under the home folder the path is written the short way.
    QTemporaryDir in_home(QDir::homePath() + "/lanyin-help-XXXXXX");
    ASSERT_TRUE(in_home.isValid());
    // Runs before the second Application below, which is built outside start().
    point_services_at_closed_port();
    Application w(test_desktop(audio_, secrets_), in_home.path());
    // Example: home /home/u and folder /home/u/x gives mid(7) = "/x", so the path is "~/x".
    const QString short_path = "~" + in_home.path().mid(QDir::homePath().size());
    EXPECT_TRUE(Hub_test_access::ui((&w.hub()))->label_instruction_->text().contains(short_path.toHtmlEscaped()))
        << short_path.toStdString();
}

}  // namespace
