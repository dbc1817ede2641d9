// The screenshot page with a worker and the local service: pictures from files (the size rules,
// the 4200-pixel scaling to PNG, a file's own bytes), saving the result by its suffix, the text
// beside it, copying and exporting it.
#include "core/worker/audio_worker.h"
#include "local_service.h"
#include "page_driver.h"
#include "platform/fake/audio_fake.h"
#include "gui/screenshot/big_view_of_image.h"
#include "gui/screenshot/screenshot_page.h"
#include "screenshot_test_support.h"
#include "user_token.h"
#include "wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

// Lets googletest print a QString in a failed check as its UTF-8 text instead of as raw bytes.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {

// Each test gets a fresh temporary directory, local service, started worker and shown page.
// Members are built in declaration order, so the worker exists before the page that takes its
// address, and the page is destroyed before the worker.
class Page_test : public ::testing::Test {
protected:
    // The logged-out fixture passes false, which leaves the account without a user token. When a
    // token is set, it is set before start, so the worker starts with it.
    explicit Page_test(bool logged_in = true) : worker(std::make_shared<platform::Fake_audio_system>()), page(&worker)
    {
        if (logged_in)
            worker.account().set_user_token(make_user_token({{"user_id", "u-page"}}));
        worker.start();
        page.resize(1000, 640);
        page.show();
    }

    // Writes the bytes under the temporary directory and returns the full path. A failed open is
    // only reported, so the path still comes back and the page reports the failure later.
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Opens `path` through the page's open button and its file dialog.
    void open_file(const QString& path)
    {
        // The handler is registered before the click, so it is in place when the click opens the
        // dialog titled 打开文件 and picks `path` there.
        on_next_dialog(QStringLiteral("打开文件"), [path](QWidget* w) { choose_file(w, path); });
        click(page, "btn_open_image_");
    }

    // The condition is that no image translation is in flight. The result is what wait_for gives
    // for that condition with 25000 as its limit, and callers assert on it.
    bool wait_until_translated() { return wait_for([&] { return !page.is_image_translation_in_flight(); }, 25000); }

    // Keeps only the records the service logged for route image_trans, in arrival order, so tests
    // can index the first and second request.
    std::vector<nlohmann::json> requests() const { return requests_of(service.records(), "image_trans"); }

    // The JSON body of each translator request, which the re-translation tests read for the
    // paragraphs, direction and ids sent.
    std::vector<nlohmann::json> translator_bodies() const
    {
        std::vector<nlohmann::json> out;
        for (const auto& r : requests_of(service.records(), "translator"))
            out.push_back(r["body"]);
        return out;
    }

    // The edit button twice: the editor takes `text` as the corrected source in between.
    void correct_source(const QString& text)
    {
        auto* editor = page.findChild<QTextEdit*>(QStringLiteral("img_text_editor_"));
        click(page, "btn_edit_image_text_");
        // An ASSERT in a void helper returns from the helper only, so the calling test still runs
        // on after a failure here.
        ASSERT_FALSE(editor->isReadOnly());
        EXPECT_EQ(editor->toPlainText(), page.source_text());
        editor->setPlainText(text);
        click(page, "btn_edit_image_text_");
        EXPECT_TRUE(editor->isReadOnly());
        // After the second press the editor is read-only again and shows this waiting placeholder,
        // which shows the re-translation has started.
        EXPECT_EQ(editor->placeholderText(), QStringLiteral("正在翻译文本, 请稍候"));
    }

    // True only if all three text buttons are enabled. The re-translation tests expect them off
    // while text is being translated and back on afterwards.
    bool text_buttons_enabled() const
    {
        for (const char* name : {"btn_edit_image_text_", "btn_copy_image_text_", "btn_export_image_text_"})
            if (!page.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled())
                return false;
        return true;
    }

    QString shown_text() const { return page.findChild<QLabel*>(QStringLiteral("label_shot_image_"))->text(); }
    QString editor_text() const
    {
        return page.findChild<QTextEdit*>(QStringLiteral("img_text_editor_"))->toPlainText();
    }

    // Declared first, the directory is destroyed last, after the page and worker that wrote into
    // it.
    QTemporaryDir dir;
    Local_service service;
    Audio_worker_thr worker;
    Screenshot_page page;
};

TEST_F(Page_test, a_40_by_40_file_passes_the_side_check_but_not_the_pixel_count)
{
    // A 40 by 40 picture has sides of at least 10, so it reaches the pixel check and is refused
    // there, since 1600 is below 2000. The page stays at nothing_shown and nothing is in flight.
    open_file(write_file("small.png", encoded(text_picture(QSize(40, 40), {}), "PNG")));
    EXPECT_EQ(shown_text(), QStringLiteral("截取图片太小(像素少于2000), 请重新截取"));
    EXPECT_EQ(page.image_state(), Screenshot_page::nothing_shown);
    EXPECT_FALSE(page.is_image_translation_in_flight());

    // Below 10 pixels on a side the file is refused earlier.
    open_file(write_file("thin.png", encoded(text_picture(QSize(400, 9), {}), "PNG")));
    // 400 by 9 has 3600 pixels, above 2000, so only the side check can refuse it.
    EXPECT_EQ(shown_text(), QStringLiteral("图片的长或宽太小"));
    // Bytes that no image reader decodes are refused with the load error.
    open_file(write_file("broken.jpg", "not a picture at all"));
    EXPECT_EQ(shown_text(), QStringLiteral("加载图片文件失败, 请检查文件"));
    // None of the three files reached the service.
    EXPECT_TRUE(requests().empty());
}

TEST_F(Page_test, a_5000_by_3000_jpeg_is_sent_as_a_4200_by_2520_png)
{
    // 5000 by 3000 is scaled by 4200 / 5000 = 0.84, which gives 4200 by 2520 with the shape kept.
    const QByteArray jpeg = encoded(text_picture(QSize(5000, 3000), {QStringLiteral("Good morning")}), "JPG");
    open_file(write_file("large.jpg", jpeg));
    // The state is already translating right after the open, before any reply.
    EXPECT_EQ(page.image_state(), Screenshot_page::translating);
    ASSERT_TRUE(wait_until_translated());

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"]["result_image_format"], "png");
    // The expected picture is rebuilt the same way, with fast scaling and no aspect correction,
    // and encoded as PNG. The hash matches only if the page scaled and encoded it byte for byte
    // alike.
    const QImage expected = QImage::fromData(jpeg).scaled(4200, 2520, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_EQ(sent[0]["body"]["images"][0]["sha256"], sha256_hex(encoded(expected, "PNG")));
}

TEST_F(Page_test, a_jpeg_named_png_is_sent_as_its_own_bytes_and_asked_back_as_png)
{
    const QByteArray jpeg = encoded(text_picture(QSize(700, 140), {QStringLiteral("Thank you")}), "JPG");
    // The name says PNG but the bytes are JPEG.
    open_file(write_file("really_a_jpeg.png", jpeg));
    ASSERT_TRUE(wait_until_translated());
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    // The result is asked for as png, like the file's .png name and unlike its JPEG content.
    EXPECT_EQ(sent[0]["body"]["result_image_format"], "png");
    // The hash is of the file's own bytes, so a picture within the size limits is sent without
    // being re-encoded.
    EXPECT_EQ(sent[0]["body"]["images"][0]["sha256"], sha256_hex(jpeg));
    EXPECT_EQ(page.image_state(), Screenshot_page::result_shown);
}

TEST_F(Page_test, the_result_shows_with_its_texts_and_copy_and_export_use_one_line_break)
{
    open_file(write_file("two.jpg", encoded(text_picture(QSize(800, 220), {QStringLiteral("Good morning"),
                                                                     QStringLiteral("Thank you")}),
                                            "JPG")));
    ASSERT_TRUE(wait_until_translated());
    ASSERT_EQ(page.image_state(), Screenshot_page::result_shown) << shown_text().toStdString();
    // Each paragraph is followed by a blank line, which is why both texts end in "\n\n".
    EXPECT_EQ(page.source_text(), QStringLiteral("Good morning\n\nThank you\n\n"));
    EXPECT_EQ(page.translation_text(), QStringLiteral("早上好\n\n谢谢\n\n"));
    // The editor shows source and translation separated by one more blank line.
    EXPECT_EQ(editor_text(), page.source_text() + "\n\n" + page.translation_text());

    click(page, "btn_copy_image_text_");
    // Copying joins the two texts with a single line break instead.
    EXPECT_EQ(QApplication::clipboard()->text(), page.source_text() + "\n" + page.translation_text());

    const QString exported = dir.filePath("text.txt");
    // The export dialog is titled 保存文本 and is given the path text.txt.
    on_next_dialog(QStringLiteral("保存文本"), [exported](QWidget* w) { choose_file(w, exported); });
    click(page, "btn_export_image_text_");
    QFile f(exported);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), page.source_text() + "\n" + page.translation_text());

    // A name typed without a suffix gets the text type's, and the next dialog opens where the
    // last file went.
    ASSERT_TRUE(QDir(dir.path()).mkpath("texts"));
    const QString bare = dir.filePath("texts/ocr_text");
    on_next_dialog(QStringLiteral("保存文本"), [bare](QWidget* w) { choose_file(w, bare); });
    click(page, "btn_export_image_text_");
    // The typed name without a suffix is written as ocr_text.txt, and no file is created under the
    // bare name.
    EXPECT_TRUE(QFileInfo::exists(bare + ".txt"));
    EXPECT_FALSE(QFileInfo::exists(bare));
    QString opened_in;
    // The image save dialog is only inspected and rejected. Its directory must be the texts folder
    // that the last export went to.
    on_next_dialog(QStringLiteral("保存图片"), [&opened_in](QWidget* w) {
        opened_in = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
        reject_dialog(w);
    });
    click(page, "btn_save_image_");
    EXPECT_EQ(opened_in, QDir(dir.filePath("texts")).absolutePath());
}

TEST_F(Page_test, the_result_buttons_wait_for_a_result_and_go_with_an_error)
{
    const auto enabled = [this](const char* name) {
        return page.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
    };
    const char* const result_buttons[] = {"btn_image_show_type_", "btn_save_image_", "btn_edit_image_text_",
                                          "btn_copy_image_text_", "btn_export_image_text_"};
    // Before any picture the five result buttons are off, while capture and open stay usable.
    for (const char* name : result_buttons)
        EXPECT_FALSE(enabled(name)) << name << " before any picture";
    for (const char* name : {"btn_screen_capture_", "btn_open_image_"})
        EXPECT_TRUE(enabled(name)) << name;

    open_file(write_file("one.png", encoded(text_picture(QSize(700, 140), {QStringLiteral("Thank you")}), "PNG")));
    ASSERT_TRUE(wait_until_translated());
    ASSERT_EQ(page.image_state(), Screenshot_page::result_shown);
    for (const char* name : result_buttons)
        EXPECT_TRUE(enabled(name)) << name << " with a result";

    // A picture refused, or a translation failed: nothing is left to save or copy.
    open_file(write_file("small.png", encoded(text_picture(QSize(40, 40), {}), "PNG")));
    ASSERT_EQ(page.image_state(), Screenshot_page::nothing_shown);
    for (const char* name : result_buttons)
        EXPECT_FALSE(enabled(name)) << name << " after an error";
    // 400 by 300 passes both size checks with 120000 pixels and is sent. With no text on it, the
    // translation ends with nothing shown.
    open_file(write_file("blank.png", encoded(text_picture(QSize(400, 300), {}), "PNG")));
    ASSERT_TRUE(wait_until_translated());
    EXPECT_EQ(page.image_state(), Screenshot_page::nothing_shown);
    for (const char* name : result_buttons)
        EXPECT_FALSE(enabled(name)) << name << " after a picture without text";
}

TEST_F(Page_test, saving_follows_the_suffix_and_asks_before_replacing)
{
    const QByteArray jpeg = encoded(text_picture(QSize(700, 140), {QStringLiteral("Good morning")}), "JPG");
    open_file(write_file("photo.jpg", jpeg));
    ASSERT_TRUE(wait_until_translated());
    ASSERT_EQ(page.image_state(), Screenshot_page::result_shown);
    const QByteArray received = page.result_image_bytes();
    // The received bytes begin with the JPEG start marker FF D8, so the result for this .jpg file
    // came back as JPEG.
    ASSERT_TRUE(received.startsWith("\xFF\xD8"));

    struct Case {
        const char* name;
        const char* filter;
        const char* written;  // the file that must appear
        bool same_bytes;      // the received bytes unchanged, else encoded anew
        const char* magic;
    } cases[] = {
        {"a.jpeg", "jpg/jpeg (*.jpg *.jpeg)", "a.jpeg", true, "\xFF\xD8"},
        {"b.JPG", "jpg/jpeg (*.jpg *.jpeg)", "b.JPG", true, "\xFF\xD8"},
        {"c.png", "jpg/jpeg (*.jpg *.jpeg)", "c.png", false, "\x89PNG"},
        {"d", "png (*.png)", "d.png", false, "\x89PNG"},
        {"e", "jpg/jpeg (*.jpg *.jpeg)", "e.jpg", true, "\xFF\xD8"},
    };
    // A typed suffix wins over the filter: c.png under the JPEG filter is written as PNG. Names
    // without a suffix take the filter's, so d becomes d.png and e becomes e.jpg.
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const QString filter = QString::fromUtf8(c.filter);
        on_next_dialog(QStringLiteral("保存图片"), [path, filter](QWidget* w) { choose_file(w, path, filter); });
        click(page, "btn_save_image_");
        QFile f(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray bytes = f.readAll();
        // JPEG targets get the received bytes unchanged, and PNG targets are encoded anew.
        EXPECT_EQ(bytes == received, c.same_bytes) << c.name;
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
        // Every saved file decodes back at 700 by 140, so saving never scales.
        EXPECT_EQ(QImage::fromData(bytes).size(), QSize(700, 140)) << c.name;
    }

    // No suffix and "any file": the user is asked for a format and the dialog comes back.
    QStringList seen;
    const QString bare = dir.filePath("bare");
    // Each handler is registered before the step that opens its window: the box handler before
    // choose_file, and the reopened dialog's handler before the box button is pressed.
    on_next_dialog(QStringLiteral("保存图片"), [&](QWidget* w) {
        on_next_box(QStringLiteral("提示"), [&](QWidget* box) {
            // press_button's return value is recorded. The expected list shows it is the box's
            // message text.
            seen << press_button(box, QString());
            on_next_dialog(QStringLiteral("保存图片"), [&](QWidget* again) {
                seen << QStringLiteral("dialog again");
                reject_dialog(again);
            });
        });
        choose_file(w, bare, QStringLiteral("其它 (*.*)"));
    });
    click(page, "btn_save_image_");
    EXPECT_EQ(seen, QStringList({QStringLiteral("请指定图片格式, 或文件名后缀"), QStringLiteral("dialog again")}));
    // Nothing was written under the bare name.
    EXPECT_FALSE(QFile::exists(bare));

    // An existing file: "取消" leaves it and reopens the dialog, "替换" replaces it.
    const QString existing = write_file("old.png", "old contents");
    for (const QString& answer : {QStringLiteral("取消"), QStringLiteral("替换")}) {
        QString question;
        bool reopened = false;
        on_next_dialog(QStringLiteral("保存图片"), [&](QWidget* w) {
            on_next_box(QStringLiteral("保存图片"), [&](QWidget* box) {
                // A reopened dialog is expected only after 取消, so its handler is set just in that
                // case, before the press closes the box.
                if (answer == QStringLiteral("取消"))
                    on_next_dialog(QStringLiteral("保存图片"), [&](QWidget* again) {
                        reopened = true;
                        reject_dialog(again);
                    });
                question = press_button(box, answer);
            });
            choose_file(w, existing, QStringLiteral("png (*.png)"));
        });
        click(page, "btn_save_image_");
        // The question names the existing file by its file name only.
        EXPECT_EQ(question, QStringLiteral("已经存在名为\"old.png\"的文件, 您想要替换它吗?"));
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (answer == QStringLiteral("取消")) {
            EXPECT_TRUE(reopened);
            EXPECT_EQ(f.readAll(), QByteArray("old contents"));
        } else {
            // After 替换 the old contents are gone and the file starts with the PNG signature.
            EXPECT_TRUE(f.readAll().startsWith("\x89PNG"));
        }
    }
}

TEST_F(Page_test, saving_before_any_result_clears_the_page_with_a_message)
{
    // The button waits for a result; the save itself still refuses without one.
    EXPECT_FALSE(page.findChild<QPushButton*>(QStringLiteral("btn_save_image_"))->isEnabled());
    // save_image is called directly, bypassing the disabled button, to reach its own check.
    page.save_image();
    EXPECT_EQ(shown_text(), QStringLiteral("没有有效翻译同片"));
}

TEST_F(Page_test, a_direction_change_sends_the_file_again_without_reading_it)
{
    const QString path = write_file("again.jpg", encoded(text_picture(QSize(700, 140), {QStringLiteral("Thank you")}), "JPG"));
    open_file(path);
    ASSERT_TRUE(wait_until_translated());
    // The file is deleted after the first translation, so the second request can only use bytes
    // the page kept.
    QFile::remove(path);
    // Index 1 of the direction box sends trans_type zh2en.
    page.findChild<QComboBox*>(QStringLiteral("combo_image_transtype_"))->setCurrentIndex(1);
    ASSERT_TRUE(wait_until_translated());
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["body"]["trans_type"], "zh2en");
    // This time the result is asked for as jpg, like the file's .jpg name, and the hash shows the
    // same bytes were sent.
    EXPECT_EQ(sent[1]["body"]["result_image_format"], "jpg");
    EXPECT_EQ(sent[1]["body"]["images"][0]["sha256"], sent[0]["body"]["images"][0]["sha256"]);
}

TEST_F(Page_test, corrected_text_is_translated_again_paragraph_by_paragraph)
{
    open_file(write_file("text.jpg", encoded(text_picture(QSize(700, 140), {QStringLiteral("Thank you")}), "JPG")));
    ASSERT_TRUE(wait_until_translated());
    ASSERT_EQ(page.image_state(), Screenshot_page::result_shown) << shown_text().toStdString();

    // Blank lines (one of them holding spaces) separate the paragraphs; a line break alone does not.
    correct_source(QStringLiteral("How are you?\n\nThe weather is nice today.\n  \t\nWhere is the train station?\n"));
    // The text buttons are off while the corrected text is being translated.
    EXPECT_FALSE(text_buttons_enabled());
    ASSERT_TRUE(wait_for([&] { return !page.is_text_translation_in_flight(); }, 25000));

    const auto bodies = translator_bodies();
    ASSERT_EQ(bodies.size(), 1u);
    // The line holding only spaces and a tab still splits. The final "\n" stays on the last
    // paragraph because no blank line follows it.
    EXPECT_EQ(bodies[0]["source"], nlohmann::json({"How are you?", "The weather is nice today.",
                                                    "Where is the train station?\n"}));
    // The direction is en2zh, the one the box started with.
    EXPECT_EQ(bodies[0]["trans_type"], "en2zh");
    EXPECT_EQ(bodies[0]["request_id"], "a11111");
    // user_id is taken from the fixture's token, u-page.
    EXPECT_EQ(bodies[0]["user_id"], "u-page");
    EXPECT_FALSE(bodies[0].contains("dict"));

    // Each translated paragraph is followed by a blank line, in the same layout as the first
    // result.
    EXPECT_EQ(page.translation_text(), QStringLiteral("你好吗？\n\n今天天气很好。\n\n火车站在哪里？\n\n"));
    EXPECT_EQ(editor_text(), page.source_text() + "\n\n" + page.translation_text());
    EXPECT_TRUE(text_buttons_enabled());
    // The picture is left as it was.
    EXPECT_EQ(page.image_state(), Screenshot_page::result_shown);
}

// The same fixture built with no user token.
class Logged_out_page_test : public Page_test {
protected:
    Logged_out_page_test() : Page_test(false) {}
};

TEST_F(Logged_out_page_test, a_re_translation_that_needs_a_login_gives_the_text_buttons_back)
{
    open_file(write_file("text.jpg", encoded(text_picture(QSize(700, 140), {QStringLiteral("Good morning")}), "JPG")));
    ASSERT_TRUE(wait_until_translated());
    ASSERT_EQ(page.image_state(), Screenshot_page::result_shown) << shown_text().toStdString();

    // The spy is created before correct_source, so it catches a signal emitted while the
    // re-translation runs.
    QSignalSpy login(&worker, &Audio_worker_thr::need_to_login);
    correct_source(QStringLiteral("Good morning"));
    ASSERT_TRUE(wait_for([&] { return !page.is_text_translation_in_flight(); }, 25000));
    // Exactly one login request is made, no translator request reaches the service, and the text
    // buttons come back.
    EXPECT_EQ(login.count(), 1);
    EXPECT_TRUE(translator_bodies().empty());
    EXPECT_TRUE(text_buttons_enabled());
    auto* editor = page.findChild<QTextEdit*>(QStringLiteral("img_text_editor_"));
    EXPECT_EQ(editor->placeholderText(), QStringLiteral("翻译文本失败: 请先登录, 可尝试重新编辑后重试"));
    // The corrected text is kept for the next try.
    click(page, "btn_edit_image_text_");
    // The editor reopens with the corrected text, not the recognised source, which would end in
    // "\n\n".
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Good morning"));
}

TEST_F(Page_test, the_large_view_is_larger_than_the_pane_fits_the_screen_and_keeps_its_toggle_apart)
{
    struct Case {
        const char* name;
        QSize picture;
    };
    // The cases are a wide capture, one smaller than the pane, and one larger than the available
    // screen.
    const Case cases[] = {
        {"a wide capture", QSize(510, 150)},
        {"a small one", QSize(300, 120)},
        {"one larger than the screen", QSize(3000, 2000)},
    };
    for (const Case& c : cases) {
        // Each case overwrites view.png and opens it again.
        open_file(write_file("view.png", encoded(text_picture(c.picture, {QStringLiteral("Thank you")}), "PNG")));
        ASSERT_TRUE(wait_until_translated()) << c.name;
        ASSERT_EQ(page.image_state(), Screenshot_page::result_shown) << c.name << ": " << shown_text().toStdString();

        // The pane's size is read before the view opens, as the lower bound for the view.
        const QSize pane = page.findChild<QLabel*>(QStringLiteral("label_shot_image_"))->size();
        click(page, "btn_show_big_image_");
        Big_view_of_image* view = page.big_view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view)) << c.name;
        EXPECT_EQ(view->show_type(), Image_show_type::translated) << c.name;

        auto* picture = view->findChild<QLabel*>(QStringLiteral("big_view_picture_"));
        // The picture's rectangle in view coordinates, from the label's position and its pixmap's
        // size.
        const QRect shown(picture->mapTo(view, QPoint(0, 0)), picture->pixmap()->size());
        const QRect screen = view->screen()->availableGeometry();
        // At least the pane's size, within the screen, the picture's shape kept and filling
        // the window's width or height.
        EXPECT_GE(view->width(), pane.width()) << c.name;
        EXPECT_GE(view->height(), pane.height()) << c.name;
        EXPECT_LE(view->width(), screen.width()) << c.name;
        EXPECT_LE(view->height(), screen.height()) << c.name;
        // The shape is kept to within 0.05; for example, 510 / 150 = 3.4.
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(c.picture.width()) / c.picture.height(), 0.05)
            << c.name;
        // At least one dimension of the picture reaches the window's, within the slack written
        // here.
        EXPECT_TRUE(shown.width() >= view->width() - 2 || shown.height() >= view->height() - 60) << c.name;
        // The shown width is at least the smaller of the picture's own width and the pane's width.
        // For 300 by 120 in a wider pane, that is 300.
        EXPECT_GT(shown.width(), std::min(c.picture.width(), pane.width()) - 1) << c.name;

        auto* toggle = view->findChild<QPushButton*>(QStringLiteral("toggle_btn_"));
        const QRect toggle_at(toggle->mapTo(view, QPoint(0, 0)), toggle->size());
        // The toggle must sit outside the picture and inside the window.
        EXPECT_FALSE(toggle_at.intersects(shown)) << c.name << ": the toggle covers the picture";
        EXPECT_TRUE(view->rect().contains(toggle_at)) << c.name;

        // The toggle shows 查看原图 while the translated picture is shown, and 查看译图 after switching to
        // the original.
        EXPECT_EQ(toggle->text(), QStringLiteral("查看原图"));
        toggle->click();
        EXPECT_EQ(view->show_type(), Image_show_type::untranslated);
        EXPECT_EQ(toggle->text(), QStringLiteral("查看译图"));

        // Made larger by the user, the picture grows with the window.
        const int before = picture->pixmap()->width();
        // The window grows by 100 each way, and the pixmap must not become narrower.
        view->resize(view->width() + 100, view->height() + 100);
        EXPECT_GE(picture->pixmap()->width(), before) << c.name;

        // Escape hides the view before the next case opens it again.
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible()) << c.name;
    }
}

}  // namespace
