// The hub's text page against a worker and the local service: a word gives the dictionary page,
// a sentence the translation with its original, the combo locks out a second request, links
// look words up (the back button and Alt+Left return), read aloud or (web addresses only) open
// the browser; the result can be selected and copied.
#include "core/worker/audio_worker.h"
#include "core/dict/dict_view.h"
#include "gui/hub/text_trans_page.h"
#include "local_service.h"
#include "platform/fake/audio_fake.h"
#include "user_token.h"
#include "wait_for.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Records the links the page hands to the desktop instead of opening them.
class Url_recorder : public QObject {
    Q_OBJECT
public:
    // Each URL handed to open(), as its string form and in the order the page passed them, so the
    // test can compare it with an exact list.
    QStringList opened;
public slots:
    // setUrlHandler names this slot by the string "open", so its name and its const QUrl&
    // signature must stay as they are.
    void open(const QUrl& url) { opened << url.toString(); }
};

// The page's widgets as the hub's form lays them out, a worker logged in at the local service.
class Page_rig {
public:
    // The scenario scripts the local service's replies. The second option is true here; with
    // false, as in the net tests, the TLS handshake fails certificate verification.
    explicit Page_rig(const json& scenario = json::object())
        : service(Local_service::Options{scenario, true, {}})
    {
        // Every widget is created under hub, so the hub owns them and page only borrows the
        // pointers collected in w.
        auto* layout = new QVBoxLayout(&hub);
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        row->addWidget(w.input = new QLineEdit);
        row->addWidget(w.clear = new QPushButton("x"));
        row->addWidget(w.translate = new QPushButton("翻译"));
        row->addWidget(w.direction = new QComboBox);
        // The index order matters to the tests: index 0 is 英中 and index 1 is 中英, which the service
        // receives as trans_type "zh2en".
        w.direction->addItems({"英中", "中英", "日中", "中日"});
        // The headword and soundmark labels share one container, so the tests can check the title
        // row's visibility as a unit.
        layout->addWidget(w.title_row = new QWidget);
        auto* title = new QHBoxLayout(w.title_row);
        title->addWidget(w.entry = new QLabel);
        title->addWidget(w.soundmark = new QLabel);
        // As in the hub's form: the result label fills a scroll area.
        auto* scroll = new QScrollArea;
        // The label's contents widget resizes with the area, so the vertical scroll bar gets a
        // range only when the result is taller than the window.
        scroll->setWidgetResizable(true);
        auto* contents = new QWidget;
        auto* contents_layout = new QVBoxLayout(contents);
        contents_layout->addWidget(w.display = new QLabel);
        scroll->setWidget(contents);
        // A stretch of 1 gives the scroll area all the height the input row and title row leave
        // over.
        layout->addWidget(scroll, 1);
        w.display->setWordWrap(true);
        // The page is built only after every field of w is filled, because it is handed the whole
        // Widgets struct at construction.
        page = std::make_unique<Text_trans_page>(&worker, w, &hub);

        // The user token is set before the worker starts, so the first request the page causes can
        // already be authorized as u-page.
        worker.account().set_user_token(make_user_token({{"user_id", "u-page"}}));
        worker.start();
        // The hub is shown because isVisible() is false for any widget whose window is hidden,
        // which would make the title-row checks meaningless.
        hub.resize(800, 600);
        hub.show();
    }

    // Counts the service's records whose "route" equals route; a record with no route compares as
    // "", and each bool adds 0 or 1.
    std::size_t count(const std::string& route) const
    {
        std::size_t n = 0;
        for (const auto& r : service.records())
            n += r.value("route", "") == route;
        return n;
    }
    // Collects the bodies of matching records in arrival order, skipping records without a body,
    // so back() is the latest request.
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
    // Goes the user's way: the text replaces whatever was in the input, then Return is sent to the
    // line edit itself.
    void type_and_return(const QString& text)
    {
        w.input->setText(text);
        QTest::keyClick(w.input, Qt::Key_Return);
    }
    QString shown() const { return w.display->text(); }
    // Looks the button up by objectName among all of the hub's descendants and returns null when
    // none has that name.
    QPushButton* button(const char* name) const { return hub.findChild<QPushButton*>(name); }
    // The rig holds exactly one QScrollArea, so the first one found is the result's.
    QScrollBar* scroll_bar() const { return hub.findChild<QScrollArea*>()->verticalScrollBar(); }

    // Members are destroyed in reverse order: page first, then the widgets, then the worker, and
    // the service last, so it outlives the worker's requests.
    Local_service service;
    Audio_worker_thr worker{std::make_shared<platform::Fake_audio_system>()};
    QWidget hub;
    // Value-initialized, so its pointers are null until the constructor body assigns them.
    Text_trans_page::Widgets w{};
    std::unique_ptr<Text_trans_page> page;
};

TEST(Text_trans_page, a_word_gives_the_dictionary_page_with_its_title_row)
{
    Page_rig rig;
    rig.type_and_return("hello");
    // Checked right after the key press, before any event loop runs: the lock is applied as the
    // request is sent.
    EXPECT_FALSE(rig.w.direction->isEnabled()) << "the combo locks the page while the request is out";
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.w.display->textFormat(), Qt::RichText);
    EXPECT_TRUE(rig.shown().contains("释义"));
    // A "pron:<ordinal>:" link is a speaker link for an example; ordinal 0 is the first one.
    EXPECT_TRUE(rig.shown().contains("pron:0:"));
    EXPECT_TRUE(rig.w.title_row->isVisible());
    EXPECT_EQ(rig.w.entry->text(), "hello");
    EXPECT_TRUE(rig.w.soundmark->text().contains("美 "));
    EXPECT_TRUE(rig.w.soundmark->text().contains(pron_icon_idle));
    EXPECT_EQ(rig.w.display->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // A single word goes only to the dict route; the translator is never asked.
    EXPECT_EQ(rig.count("dict"), 1u);
    EXPECT_EQ(rig.count("translator"), 0u);
    EXPECT_EQ(rig.page->dict_status(), dict_ready);
}

TEST(Text_trans_page, a_sentence_gives_the_translation_above_its_original)
{
    Page_rig rig;
    rig.w.input->setText("The weather is nice today.");
    // Clicking the translate button takes the same path as Return.
    QTest::mouseClick(rig.w.translate, Qt::LeftButton);
    ASSERT_TRUE(rig.settled());
    const QString html = rig.shown();
    EXPECT_TRUE(html.contains("今天天气很好。"));
    EXPECT_TRUE(html.contains("原文"));
    // The translation's position in the HTML comes before the original's, so it is rendered above
    // it.
    EXPECT_LT(html.indexOf("今天天气很好。"), html.indexOf("The weather is nice today."));
    EXPECT_FALSE(rig.w.title_row->isVisible());
}

TEST(Text_trans_page, return_twice_sends_one_request)
{
    Page_rig rig;
    rig.type_and_return("The weather is nice today.");
    // The second Return arrives while the combo is still disabled, so it is dropped.
    rig.type_and_return("The weather is nice today.");
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.count("translator"), 1u);
    // An empty input sends nothing either.
    rig.type_and_return("");
    // Lets any queued work run, so a request caused by the empty Return would already be recorded
    // before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.w.direction->isEnabled());
    EXPECT_EQ(rig.count("translator"), 1u);
}

TEST(Text_trans_page, a_new_direction_translates_the_last_source_again)
{
    Page_rig rig;
    rig.type_and_return("今天天气很好。");
    ASSERT_TRUE(rig.settled());
    // Clear empties the input and puts the centered hint text back in place of the result.
    QTest::mouseClick(rig.w.clear, Qt::LeftButton);
    EXPECT_TRUE(rig.w.input->text().isEmpty());
    EXPECT_EQ(rig.shown(), "尝试勾选划词翻译, 一键开启划哪儿翻哪儿");
    EXPECT_EQ(rig.w.display->alignment(), Qt::AlignCenter);

    // The input is empty now, yet changing the direction re-sends the last source text in the new
    // direction.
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
    // The first case scripts the translator to reply rc 5; the second makes the dictionary entry
    // for "hello" one the page cannot build.
    const Case cases[] = {
        {"translator failure", json::parse(R"({"script": {"translator": [{"reply": {"rc": 5}}]}})"), "Nothing here.",
         "没有翻译结果"},
        {"dictionary page that cannot be built", json::parse(R"({"dictionary": {"hello": {"dictionary": "broken"}}})"),
         "hello", "请求词典出错, 请重试"},
    };
    // Each case gets its own rig, so one case's script and records never reach the next.
    for (const Case& c : cases) {
        Page_rig rig(c.scenario);
        rig.type_and_return(c.text);
        ASSERT_TRUE(rig.settled()) << c.name;
        // Errors are set as plain text, so the message is shown literally and not parsed as HTML.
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

    // A "dict:" link starts a dictionary lookup of the word after the colon and makes that word
    // the page's source.
    rig.page->dict_link_activated("dict:beautiful");
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.bodies("dict").back()["source"], "beautiful");
    EXPECT_EQ(rig.w.entry->text(), "beautiful");
    EXPECT_EQ(rig.page->source_text(), "beautiful");

    Url_recorder recorder;
    // Handlers for all six schemes route any link the page opens to the recorder instead of the
    // desktop, so a link that should be refused would show up in opened.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    for (const char* link : {"https://en.wikipedia.org/wiki/Beauty", "http://example.org/a", "file:///etc/passwd",
                             "ftp://example.org/x", "mailto:a@example.org", "javascript:alert(1)"})
        rig.page->dict_link_activated(link);
    // The handlers are removed so that later tests open links the default way.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Only the http and https links reach the handler, in the order they were activated.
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
    // Links with an unusable ordinal start no reading.
    EXPECT_EQ(rig.page->reading_target(), Text_trans_page::reading_none);

    // The text after the ordinal is percent-encoded; the service receives it decoded (see the
    // spoken list at the end).
    rig.page->dict_link_activated("pron:1:The%20box%20is%20very%20light.");
    EXPECT_EQ(rig.page->reading_target(), Text_trans_page::reading_example);
    EXPECT_EQ(rig.page->example_index(), 1);
    // The example's icon turns active when its audio is here, and idle again at the end.
    ASSERT_TRUE(wait_for([&] { return rig.shown().count(pron_icon_active) == 1; }, 30000));
    // example_index goes back to -1 when playback ends, and the icon returns to idle.
    ASSERT_TRUE(wait_for([&] { return rig.page->example_index() == -1; }, 30000));
    EXPECT_EQ(rig.shown().count(pron_icon_active), 0);

    // A soundmark link reads the headword and drives the icon in the title row rather than one
    // inside the result.
    rig.page->soundmark_link_activated("light");
    EXPECT_EQ(rig.page->reading_target(), Text_trans_page::reading_headword);
    ASSERT_TRUE(wait_for([&] { return rig.page->entry_icon_active(); }, 30000));
    EXPECT_TRUE(rig.w.soundmark->text().contains(pron_icon_active));
    ASSERT_TRUE(wait_for([&] { return !rig.page->entry_icon_active(); }, 30000));

    // Records with event "request" are the texts sent to be spoken, in order: first the example,
    // then the headword.
    std::vector<std::string> spoken;
    for (const auto& r : rig.service.records())
        if (r.value("event", "") == "request")
            spoken.push_back(r["text"]);
    EXPECT_EQ(spoken, (std::vector<std::string>{"The box is very light.", "light"}));
}

// Opens the result's context menu and runs `act` on it while it is up; returns the texts of its
// entries with whether each was enabled ("复制:0").
QStringList with_result_menu(Page_rig& rig, std::function<void(QMenu*)> act)
{
    // Filled inside the timer callback, which runs while sendEvent is still blocked in the menu,
    // so the reference capture stays valid.
    QStringList entries;
    // A zero timer fires only once control returns to an event loop, which here is the menu's own
    // loop, so the menu is already up when the callback looks for it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup the list stays empty, and the caller's comparison fails instead of
        // blocking.
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            entries << a->text() + ":" + QString::number(a->isEnabled());
        act(menu);
        // Closing the menu ends its loop, which lets sendEvent below return.
        menu->close();
    });
    // The point (10, 10) lies inside the result label.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10));
    QApplication::sendEvent(rig.w.display, &event);
    return entries;
}

// Triggers every action whose text matches exactly; with no match, nothing happens.
void trigger(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            a->trigger();
}

TEST(Text_trans_page, the_result_is_selected_with_the_mouse_or_the_menu_and_copied)
{
    Page_rig rig;
    // The page creates this button itself; the rig only finds it by its object name.
    QPushButton* copy = rig.button("btn_copy_trans_");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled()) << "nothing to copy yet";
    // The button sits beside the direction combo.
    EXPECT_EQ(copy->parentWidget(), rig.w.direction->parentWidget());
    // Centers within 5 pixels of each other vertically count as the same row.
    EXPECT_LT(std::abs(copy->geometry().center().y() - rig.w.direction->geometry().center().y()), 5);

    rig.type_and_return("The weather is nice today.");
    ASSERT_TRUE(rig.settled());
    // The clipboard is cleared first, so the text checked below can only come from the click.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "今天天气很好。");

    // A drag over the result selects part of it.
    EXPECT_FALSE(rig.w.display->hasSelectedText());
    // Builds the event with both local and global positions and delivers it straight to the label,
    // without moving the real cursor.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, rig.w.display->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(rig.w.display, &e);
    };
    // Press at (2, 8), drag through (60, 12) to (120, 14) and release there, all with the left
    // button held.
    mouse(QEvent::MouseButtonPress, {2, 8}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {60, 12}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {120, 14}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {120, 14}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(rig.w.display->hasSelectedText());
    // The drag's selection is cleared, so the menu opened next starts with nothing selected.
    rig.w.display->setSelection(0, 0);

    // The context menu: 复制 has nothing to copy until 全选 selected the page.
    const QStringList first = with_result_menu(rig, [](QMenu* m) { trigger(m, "全选"); });
    EXPECT_EQ(first, QStringList({"复制:0", "全选:1"}));
    const QString all = rig.w.display->selectedText();
    // Select-all covers the whole result, from the translation through to the original.
    EXPECT_TRUE(all.startsWith("今天天气很好。")) << all.toStdString();
    EXPECT_TRUE(all.endsWith("The weather is nice today.")) << all.toStdString();
    QApplication::clipboard()->clear();
    const QStringList second = with_result_menu(rig, [](QMenu* m) { trigger(m, "复制"); });
    EXPECT_EQ(second, QStringList({"复制:1", "全选:1"}));
    const QString copied = QApplication::clipboard()->text();
    // The clipboard gets plain newlines between the blocks and no U+2029 paragraph separators.
    EXPECT_TRUE(copied.startsWith("今天天气很好。\n")) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith("\nThe weather is nice today.")) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QChar::ParagraphSeparator));

    // A dictionary page copies its headword line and senses, and its links still work.
    rig.type_and_return("hello");
    ASSERT_TRUE(rig.settled());
    QTest::mouseClick(copy, Qt::LeftButton);
    // The headword line joins the entry and both soundmarks with two spaces; each sense follows on
    // its own line.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "hello  英 həˈləʊ  美 həˈloʊ\nint.  你好；喂（用于问候或引起注意）\nn.  招呼；问候\n专业释义\n通信  （电话用语）喂");
    // Making the text selectable did not drop the mouse-accessible links.
    EXPECT_TRUE(rig.w.display->textInteractionFlags() & Qt::LinksAccessibleByMouse);

    // Cleared, the page has nothing to copy.
    QTest::mouseClick(rig.w.clear, Qt::LeftButton);
    EXPECT_FALSE(copy->isEnabled());
}

TEST(Text_trans_page, a_followed_link_fills_the_input_starts_at_the_top_and_back_returns)
{
    Page_rig rig;
    // Alt+Left is later sent from the input, so the hub is made the active window and the test
    // waits until it is.
    rig.hub.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.hub));
    QPushButton* back = rig.button("btn_back_trans_");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());

    rig.type_and_return("hello");
    ASSERT_TRUE(rig.settled());
    EXPECT_FALSE(back->isEnabled()) << "the first page has nothing before it";
    // Waits for the layout to give the scroll bar a range before scrolling.
    ASSERT_TRUE(wait_for([&] { return rig.scroll_bar()->maximum() > 0; }))
        << "the dictionary page is taller than the test's window";
    // Scrolled to the bottom, so the check after the next page shows that a new page starts at the
    // top.
    rig.scroll_bar()->setValue(rig.scroll_bar()->maximum());

    // The input is filled at once from the link, before any reply arrives.
    rig.page->dict_link_activated("dict:beautiful");
    EXPECT_EQ(rig.w.input->text(), "beautiful");
    EXPECT_FALSE(back->isEnabled()) << "no going back while a page is on its way";
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.w.entry->text(), "beautiful");
    EXPECT_EQ(rig.scroll_bar()->value(), 0);
    ASSERT_TRUE(back->isEnabled());

    // Another direction and a sentence make a third page.
    rig.w.input->setText("今天天气很好。");
    // Changing the direction with new text in the input translates that text zh→en, which makes
    // the third page.
    rig.w.direction->setCurrentIndex(1);
    ASSERT_TRUE(rig.settled());
    EXPECT_TRUE(rig.shown().contains("The weather is nice today."));
    // Snapshot of every record so far; going back must add none.
    const std::size_t requests = rig.service.records().size();

    // Back with the button: the dictionary page as it was, in its direction, without a request.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(rig.w.entry->text(), "beautiful");
    EXPECT_EQ(rig.w.input->text(), "beautiful");
    // The direction returns to index 0, the one that page was made in, without starting a new
    // request.
    EXPECT_EQ(rig.w.direction->currentIndex(), 0);
    EXPECT_TRUE(rig.w.title_row->isVisible());
    EXPECT_TRUE(rig.shown().contains("释义"));

    // Back with Alt+Left, from the input.
    rig.w.input->setFocus();
    QTest::keyClick(rig.w.input, Qt::Key_Left, Qt::AltModifier);
    // Waited for, because the key may be delivered through the event loop.
    ASSERT_TRUE(wait_for([&] { return rig.w.entry->text() == "hello"; }));
    EXPECT_EQ(rig.w.input->text(), "hello");
    EXPECT_EQ(rig.page->source_text(), "hello");
    // On the first page again, back is disabled.
    EXPECT_FALSE(back->isEnabled());
    // Lets anything queued by going back run before the record count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.service.records().size(), requests) << "going back asks the service nothing";

    // A cleared page is a step too; the copy button copies the page gone back to.
    QTest::mouseClick(rig.w.clear, Qt::LeftButton);
    // Clear pushes a history step of its own, so back is enabled even though the page is empty.
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(rig.w.input->text(), "hello");
    EXPECT_TRUE(rig.shown().contains("释义"));
    QTest::mouseClick(rig.button("btn_copy_trans_"), Qt::LeftButton);
    // The copy button copies the restored page, not the cleared one.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("hello  英"));
}

}  // namespace

#include "text_trans_page_test.moc"
