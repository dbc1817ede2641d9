// The hub's text page against a worker and the local service: a word gives the dictionary page,
// a sentence the translation with its original, the combo locks out a second request, links
// look words up, read aloud or (web addresses only) open the browser.
#include "core/worker/audio_worker.h"
#include "core/dict/dict_view.h"
#include "gui/hub/text_trans_page.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "user_token.h"
#include "wait_for.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Records the links the page hands to the desktop instead of opening them.
class Url_recorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

// The page's widgets as the hub's form lays them out, a worker logged in at the local service.
class Page_rig {
public:
    explicit Page_rig(const json& scenario = json::object())
        : service(Local_service::Options{scenario, true, {}})
    {
        auto* layout = new QVBoxLayout(&hub);
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        row->addWidget(w.input = new QLineEdit);
        row->addWidget(w.clear = new QPushButton("x"));
        row->addWidget(w.translate = new QPushButton("翻译"));
        row->addWidget(w.direction = new QComboBox);
        w.direction->addItems({"英中", "中英", "日中", "中日"});
        layout->addWidget(w.title_row = new QWidget);
        auto* title = new QHBoxLayout(w.title_row);
        title->addWidget(w.entry = new QLabel);
        title->addWidget(w.soundmark = new QLabel);
        layout->addWidget(w.display = new QLabel);
        w.display->setWordWrap(true);
        page = std::make_unique<Text_trans_page>(&worker, w, &hub);

        worker.account().set_user_token(make_user_token({{"user_id", "u-page"}}));
        worker.start();
        hub.resize(800, 600);
        hub.show();
    }

    std::size_t count(const std::string& route) const
    {
        std::size_t n = 0;
        for (const auto& r : service.records())
            n += r.value("route", "") == route;
        return n;
    }
    std::vector<json> bodies(const std::string& route) const
    {
        std::vector<json> out;
        for (const auto& r : service.records())
            if (r.value("route", "") == route && r.contains("body"))
                out.push_back(r["body"]);
        return out;
    }
    // Waits until the combo is released again: the result is on the page.
    bool settled() { return wait_for([&] { return w.direction->isEnabled(); }, 30000); }
    void type_and_return(const QString& text)
    {
        w.input->setText(text);
        QTest::keyClick(w.input, Qt::Key_Return);
    }
    QString shown() const { return w.display->text(); }

    Local_service service;
    Audio_worker_thr worker{std::make_shared<platform::Fake_audio_system>()};
    QWidget hub;
    Text_trans_page::Widgets w{};
    std::unique_ptr<Text_trans_page> page;
};

TEST(Text_trans_page, a_word_gives_the_dictionary_page_with_its_title_row)
{
    Page_rig rig;
    rig.type_and_return("hello");
    EXPECT_FALSE(rig.w.direction->isEnabled()) << "the combo locks the page while the request is out";
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.w.display->textFormat(), Qt::RichText);
    EXPECT_TRUE(rig.shown().contains("释义"));
    EXPECT_TRUE(rig.shown().contains("pron:0:"));
    EXPECT_TRUE(rig.w.title_row->isVisible());
    EXPECT_EQ(rig.w.entry->text(), "hello");
    EXPECT_TRUE(rig.w.soundmark->text().contains("美 "));
    EXPECT_TRUE(rig.w.soundmark->text().contains(pron_icon_idle));
    EXPECT_EQ(rig.w.display->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(rig.count("dict"), 1u);
    EXPECT_EQ(rig.count("translator"), 0u);
    EXPECT_EQ(rig.page->dict_status(), dict_ready);
}

TEST(Text_trans_page, a_sentence_gives_the_translation_above_its_original)
{
    Page_rig rig;
    rig.w.input->setText("The weather is nice today.");
    QTest::mouseClick(rig.w.translate, Qt::LeftButton);
    ASSERT_TRUE(rig.settled());
    const QString html = rig.shown();
    EXPECT_TRUE(html.contains("今天天气很好。"));
    EXPECT_TRUE(html.contains("原文"));
    EXPECT_LT(html.indexOf("今天天气很好。"), html.indexOf("The weather is nice today."));
    EXPECT_FALSE(rig.w.title_row->isVisible());
}

TEST(Text_trans_page, return_twice_sends_one_request)
{
    Page_rig rig;
    rig.type_and_return("The weather is nice today.");
    rig.type_and_return("The weather is nice today.");
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.count("translator"), 1u);
    // An empty input sends nothing either.
    rig.type_and_return("");
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.w.direction->isEnabled());
    EXPECT_EQ(rig.count("translator"), 1u);
}

TEST(Text_trans_page, a_new_direction_translates_the_last_source_again)
{
    Page_rig rig;
    rig.type_and_return("今天天气很好。");
    ASSERT_TRUE(rig.settled());
    QTest::mouseClick(rig.w.clear, Qt::LeftButton);
    EXPECT_TRUE(rig.w.input->text().isEmpty());
    EXPECT_EQ(rig.shown(), "尝试勾选划词翻译, 一键开启划哪儿翻哪儿");
    EXPECT_EQ(rig.w.display->alignment(), Qt::AlignCenter);

    rig.w.direction->setCurrentIndex(1);  // 中英
    ASSERT_TRUE(rig.settled());
    const auto requests = rig.bodies("translator");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]["trans_type"], "zh2en");
    EXPECT_EQ(requests[1]["source"], "今天天气很好。");
    EXPECT_TRUE(rig.shown().contains("The weather is nice today."));
}

TEST(Text_trans_page, failures_show_their_plain_messages)
{
    struct Case {
        const char* name;
        json scenario;
        QString text;
        const char* shown;
    };
    const Case cases[] = {
        {"translator failure", json::parse(R"({"script": {"translator": [{"reply": {"rc": 5}}]}})"), "Nothing here.",
         "没有翻译结果"},
        {"dictionary page that cannot be built", json::parse(R"({"dictionary": {"hello": {"dictionary": "broken"}}})"),
         "hello", "请求词典出错, 请重试"},
    };
    for (const Case& c : cases) {
        Page_rig rig(c.scenario);
        rig.type_and_return(c.text);
        ASSERT_TRUE(rig.settled()) << c.name;
        EXPECT_EQ(rig.w.display->textFormat(), Qt::PlainText) << c.name;
        EXPECT_EQ(rig.shown(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(rig.w.display->alignment(), Qt::AlignCenter) << c.name;
        EXPECT_FALSE(rig.w.title_row->isVisible()) << c.name;
    }
}

TEST(Text_trans_page, dict_links_look_the_word_up_and_only_web_links_are_opened)
{
    Page_rig rig;
    rig.type_and_return("hello");
    ASSERT_TRUE(rig.settled());

    rig.page->dict_link_activated("dict:beautiful");
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.bodies("dict").back()["source"], "beautiful");
    EXPECT_EQ(rig.w.entry->text(), "beautiful");
    EXPECT_EQ(rig.page->source_text(), "beautiful");

    Url_recorder recorder;
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    for (const char* link : {"https://en.wikipedia.org/wiki/Beauty", "http://example.org/a", "file:///etc/passwd",
                             "ftp://example.org/x", "mailto:a@example.org", "javascript:alert(1)"})
        rig.page->dict_link_activated(link);
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(recorder.opened, QStringList({"https://en.wikipedia.org/wiki/Beauty", "http://example.org/a"}));
}

TEST(Text_trans_page, speaker_links_read_the_example_or_the_headword_aloud)
{
    Page_rig rig;
    rig.type_and_return("light");
    ASSERT_TRUE(rig.settled());

    // Malformed ordinals are ignored.
    for (const char* ignored : {"pron:123:x", "pron::x", "pron:a:x"})
        rig.page->dict_link_activated(ignored);
    EXPECT_EQ(rig.page->reading_target(), Text_trans_page::reading_none);

    rig.page->dict_link_activated("pron:1:The%20box%20is%20very%20light.");
    EXPECT_EQ(rig.page->reading_target(), Text_trans_page::reading_example);
    EXPECT_EQ(rig.page->example_index(), 1);
    // The example's icon turns active when its audio is here, and idle again at the end.
    ASSERT_TRUE(wait_for([&] { return rig.shown().count(pron_icon_active) == 1; }, 30000));
    ASSERT_TRUE(wait_for([&] { return rig.page->example_index() == -1; }, 30000));
    EXPECT_EQ(rig.shown().count(pron_icon_active), 0);

    rig.page->soundmark_link_activated("light");
    EXPECT_EQ(rig.page->reading_target(), Text_trans_page::reading_headword);
    ASSERT_TRUE(wait_for([&] { return rig.page->entry_icon_active(); }, 30000));
    EXPECT_TRUE(rig.w.soundmark->text().contains(pron_icon_active));
    ASSERT_TRUE(wait_for([&] { return !rig.page->entry_icon_active(); }, 30000));

    std::vector<std::string> spoken;
    for (const auto& r : rig.service.records())
        if (r.value("event", "") == "request")
            spoken.push_back(r["text"]);
    EXPECT_EQ(spoken, (std::vector<std::string>{"The box is very light.", "light"}));
}

}  // namespace

#include "text_trans_page_test.moc"
