// The text page inside the hub, against the local service: what a user sees after typing a
// word or a sentence. Pictures go to $LANYIN_SCREENSHOT_DIR (or a temporary folder).
#include "hub_fixture.h"
#include "local_service.h"
#include "user_token.h"
#include "wait_for.h"

#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <iostream>

namespace {

class Hub_text_page : public Hub_test {
protected:
    void save(const QString& name)
    {
        QString dir = qEnvironmentVariable("LANYIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath() + "/lanyin-hub-screenshots";
        QDir().mkpath(dir);
        const QPixmap shot = hub_->screen()->grabWindow(hub_->winId());
        ASSERT_FALSE(shot.isNull());
        const QString file = dir + "/" + name + ".png";
        ASSERT_TRUE(shot.save(file));
        std::cout << "screenshot: " << file.toStdString() << "\n";
    }

    bool translate(const QString& text)
    {
        h_->input_text_to_trans_->setText(text);
        QTest::keyClick(h_->input_text_to_trans_, Qt::Key_Return);
        return wait_for([&] { return h_->combo_transtype_->isEnabled(); }, 30000);
    }
};

TEST_F(Hub_text_page, a_word_and_a_sentence_as_the_user_sees_them)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a real X server (DISPLAY)";
    Local_service service;
    start();
    app_->worker().account().set_user_token(make_user_token({{"user_id", "u-hub"}}));
    show_hub();
    QTest::mouseClick(h_->btn_page_text_trans_, Qt::LeftButton);
    ASSERT_EQ(page(), Aggregate_form::page_text_trans);

    ASSERT_TRUE(translate("beautiful"));
    EXPECT_TRUE(h_->widget_dict_title_->isVisible());
    EXPECT_EQ(h_->label_dict_entry_->text(), "beautiful");
    EXPECT_TRUE(h_->label_display_trans_->text().contains("同义词"));
    QTest::qWait(200);
    save("5_text_dictionary");
    // The examples and the encyclopedia box further down.
    QScrollBar* bar = h_->scroll_area_display_trans_->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTest::qWait(200);
    save("5_text_dictionary_end");

    ASSERT_TRUE(translate("The weather is nice today."));
    EXPECT_FALSE(h_->widget_dict_title_->isVisible());
    EXPECT_TRUE(h_->label_display_trans_->text().contains("今天天气很好。"));
    QTest::qWait(200);
    save("5_text_translation");
}

}  // namespace
