// The interpretation page's history with the real worker: finished sentences arrive through the
// worker's signal, the view follows the newest line unless the user scrolled up, and the history
// is there again after a restart.
#include "hub_fixture.h"
#include "local_service.h"
#include "wait_for.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <boost/asio/post.hpp>
#include <jwt/jwt.hpp>

namespace {

class Hub_history_test : public Hub_test {
protected:
    // As the interpretation stream does it: emitted on the worker's thread, delivered queued.
    void finish_sentences(int from, int to)
    {
        Audio_worker_thr& worker = app_->worker();
        boost::asio::post(worker.io_context(), [&worker, from, to] {
            for (int i = from; i < to; ++i)
                emit worker.show_sub_in_history(QString("sentence %1").arg(i), QString("译文 %1").arg(i));
        });
        const unsigned long long expected = hub_->sub_history().total() + (to - from);
        ASSERT_TRUE(wait_for([&] { return hub_->sub_history().total() == expected; }));
        QTest::qWait(50);  // layout and scroll range settle
    }

    QScrollBar* bar() const { return h_->subtitle_scroll_area_->verticalScrollBar(); }
    QString history_text() const { return h_->label_sub_history_->text(); }

    void open_interpretation_page()
    {
        show_hub();
        h_->btn_page_tongchuan_->click();
        ASSERT_EQ(page(), Aggregate_form::page_tongchuan);
        QTest::qWait(50);
    }
};

TEST_F(Hub_history_test, sentences_appear_follow_the_bottom_and_stay_put_when_scrolled_up)
{
    start();
    open_interpretation_page();
    finish_sentences(0, 3);
    EXPECT_TRUE(history_text().contains("sentence 2"));
    EXPECT_TRUE(history_text().contains("译文 0"));
    EXPECT_TRUE(history_text().contains(QString::fromStdString(local_date_key())));

    // Enough lines to scroll: the view keeps the newest line in sight.
    for (int i = 3; i < 42; i += 3) {
        finish_sentences(i, i + 3);
        EXPECT_EQ(bar()->value(), bar()->maximum()) << i;
    }
    ASSERT_GT(bar()->maximum(), 500);
    EXPECT_TRUE(history_text().contains("sentence 41"));

    // The user scrolls up to read: new lines no longer move the view.
    bar()->setValue(0);
    for (int i = 42; i < 48; i += 2) {
        finish_sentences(i, i + 2);
        EXPECT_EQ(bar()->value(), 0) << i;
    }
    EXPECT_TRUE(history_text().contains("sentence 47"));

    // Back at the bottom, it follows again.
    bar()->setValue(bar()->maximum());
    finish_sentences(48, 50);
    EXPECT_EQ(bar()->value(), bar()->maximum());
}

TEST_F(Hub_history_test, pages_and_the_history_again_after_a_restart)
{
    start();
    open_interpretation_page();
    finish_sentences(0, 60);  // more than a page
    EXPECT_TRUE(h_->btn_sub_pre_page_->isEnabled());
    EXPECT_FALSE(h_->btn_sub_next_page_->isEnabled());
    h_->btn_sub_pre_page_->click();
    EXPECT_TRUE(history_text().contains("sentence 9"));
    EXPECT_FALSE(history_text().contains("sentence 10<"));
    EXPECT_FALSE(h_->btn_sub_pre_page_->isEnabled());
    EXPECT_TRUE(h_->btn_sub_next_page_->isEnabled());
    h_->btn_sub_next_page_->click();
    EXPECT_TRUE(history_text().contains("sentence 59"));
    EXPECT_FALSE(history_text().contains("识别中…"));

    app_->write_settings();
    start();
    // The page fills its view when it is first opened.
    open_interpretation_page();
    EXPECT_EQ(hub_->sub_history().total(), 60u);
    EXPECT_TRUE(history_text().contains("sentence 59"));
    EXPECT_TRUE(history_text().contains("译文 10"));
}

TEST_F(Hub_history_test, the_newest_page_says_it_is_recognising_while_a_task_runs)
{
    use_silent_interpreter();
    start();
    open_interpretation_page();
    finish_sentences(0, 60);
    h_->btn_sub_pre_page_->click();
    ASSERT_TRUE(h_->btn_sub_next_page_->isEnabled());

    app_->worker().account().set_user_token("user-token");
    h_->btn_toggle_tc_->click();
    ASSERT_TRUE(w_->is_task_running());
    // Starting goes back to the newest page.
    EXPECT_FALSE(h_->btn_sub_next_page_->isEnabled());
    EXPECT_TRUE(history_text().endsWith("<p style=\"color: #999999; font-size:13.0pt;\">识别中…</p>"));
    finish_sentences(60, 61);
    EXPECT_TRUE(history_text().contains("sentence 60"));
    EXPECT_TRUE(history_text().endsWith("识别中…</p>"));
    // Older pages never say it.
    h_->btn_sub_pre_page_->click();
    EXPECT_FALSE(history_text().contains("识别中…"));

    h_->btn_toggle_tc_->click();
    ASSERT_FALSE(w_->is_task_running());
    EXPECT_FALSE(history_text().contains("识别中…"));
}

// A task begins a session: the page sets it apart under its start time. Finding marks the text
// it found.
TEST_F(Hub_history_test, sessions_are_set_apart_and_found_text_is_marked)
{
    use_silent_interpreter();
    start();
    open_interpretation_page();
    // Sentences without a task: their own session. Then a task's.
    finish_sentences(0, 2);
    app_->worker().account().set_user_token("user-token");
    h_->btn_toggle_tc_->click();
    ASSERT_TRUE(w_->is_task_running());
    finish_sentences(2, 4);
    h_->btn_toggle_tc_->click();
    ASSERT_FALSE(w_->is_task_running());
    const QString text = history_text();
    const QRegularExpression session("<hr[^>]*/><p[^>]*>同传开始 \\d\\d:\\d\\d:\\d\\d</p>");
    EXPECT_EQ(text.count(session), 2) << text.toStdString();
    const int second = text.lastIndexOf("同传开始");
    EXPECT_LT(text.indexOf("sentence 1<"), second);
    EXPECT_GT(text.indexOf("sentence 2<"), second);

    h_->edit_sub_history_find_->setText("ENCE 3");
    EXPECT_TRUE(history_text().contains("sent<span style=\"background-color: #ffe08a;\">ence 3</span>"))
        << history_text().toStdString();
    EXPECT_FALSE(history_text().contains("sentence 2"));
    h_->edit_sub_history_find_->setText("译文");
    EXPECT_EQ(history_text().count("<span style=\"background-color: #ffe08a;\">译文</span>"), 4);
}

// What the hub added is in the database for any other reader at once, with the local time the
// sentence was finished, and survives the hub.
TEST_F(Hub_history_test, each_sentence_is_in_the_database_at_once)
{
    start();
    finish_sentences(0, 2);
    ASSERT_TRUE(QFile::exists(Sub_history_store::file_path(dir_.path())));
    EXPECT_FALSE(QFile::exists(sub_history_file_path(dir_.path())));  // no JSON file any more
    Sub_history_store reader;
    reader.open(dir_.path());
    std::deque<Subtitle_info> page;
    bool is_last = false;
    reader.get_page(0, page, is_last);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[2].text, "sentence 1");
    EXPECT_EQ(page[2].trans, "译文 1");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(QString::fromStdString(page[2].time)).hasMatch());
    EXPECT_TRUE(is_last);
}

// A long task does not keep its sentences only in memory: they are on disk while it runs, in the
// session its start began.
TEST_F(Hub_history_test, a_running_task_writes_its_sentences_to_the_database)
{
    auto sentence = [](const char* text, const char* trans) {
        return nlohmann::json{{"rc", 0}, {"target", {{{"text", text}, {"trans", trans}, {"is_final", true}}}}};
    };
    Local_service service(nlohmann::json{
        {"interpretation",
         {{"results",
           {{{"after_ms", 100}, {"send", sentence("第一句。", "First.")}},
            {{"after_ms", 100}, {"send", sentence("第二句。", "Second.")}}}}}}});
    start();
    jwt::jwt_object token{jwt::params::algorithm("HS256"), jwt::params::secret(keys::jwt_secret)};
    token.add_claim("user_id", "u-1");
    app_->worker().account().set_user_token(token.signature());
    w_->ui->toggle_btn->click();
    ASSERT_TRUE(w_->is_task_running());

    Sub_history_store reader;
    reader.open(dir_.path());
    std::deque<Subtitle_info> page;
    auto on_disk = [&] {
        bool is_last = false;
        reader.get_page(0, page, is_last);
        return page.size() == 3 && page[2].trans == "Second.";
    };
    ASSERT_TRUE(wait_for(on_disk, 15000));
    EXPECT_EQ(page[1].text, "第一句。");
    EXPECT_EQ(page[1].trans, "First.");
    EXPECT_FALSE(page[1].session_start.empty());
    EXPECT_TRUE(page[2].session_start.empty());
    EXPECT_TRUE(w_->is_task_running());
    EXPECT_TRUE(app_->worker().is_task_running());
    w_->ui->toggle_btn->click();
    ASSERT_TRUE(wait_for([&] { return !app_->worker().is_task_running(); }));
}

}  // namespace
