// The update notice and the links in the program's texts: only web addresses are opened.
#include "gui/hub/web_link.h"
#include "hub_fixture.h"
#include "local_service.h"
#include "wait_for.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace {

// Receives what the desktop would open, per scheme.
class Url_recorder : public QObject {
    Q_OBJECT
public:
    Url_recorder()
    {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~Url_recorder() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

TEST(Web_link, opens_only_http_and_https_addresses)
{
    Url_recorder desktop;
    struct Case {
        QString link;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.lanyin.example/member", true},
        {"http://www.lanyin.example/", true},
        {"HTTPS://www.lanyin.example/x?a=1&b=2", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://www.lanyin.example/setup.exe", false},
        {"mailto:someone@lanyin.example", false},
        {"#logout", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        desktop.opened.clear();
        EXPECT_EQ(open_web_link(c.link), c.opened) << c.link.toStdString();
        EXPECT_EQ(desktop.opened.size(), c.opened ? 1 : 0) << c.link.toStdString();
    }
}

TEST_F(Hub_test, links_of_the_hub_texts_go_through_the_web_check)
{
    Url_recorder desktop;
    start();
    for (QLabel* label : {h_->label_recharge_, h_->label_instruction_, h_->label_20}) {
        EXPECT_FALSE(label->openExternalLinks()) << label->objectName().toStdString();
        EXPECT_TRUE(label->text().contains("href=\"https://")) << label->objectName().toStdString();
    }
    emit h_->label_20->linkActivated("https://www.lanyin.example/feedback");
    emit h_->label_instruction_->linkActivated("file:///etc/passwd");
    EXPECT_EQ(desktop.opened, QStringList{"https://www.lanyin.example/feedback"});
    EXPECT_TRUE(h_->label_instruction_->text().contains("<title>岚音同传使用说明</title>"));
}

class Update_notice_test : public Hub_test {
protected:
    // Starts the strip against a service announcing `update`, and returns the notice's text
    // after closing it (empty when none appeared).
    QString notice_for(const nlohmann::json& update, const QString& link_to_click = QString())
    {
        Local_service service(nlohmann::json{{"update", update}});
        QString text;
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            seen = true;
            text = box->text();
            if (!link_to_click.isEmpty())
                emit box->findChild<QLabel*>("qt_msgbox_label")->linkActivated(link_to_click);
            box->accept();
        });
        poll.start(20);
        start();
        w_->show();
        // A notice comes right after the description was served, or not at all.
        auto served = [&] {
            for (const auto& r : service.records())
                if (r.value("route", "") == "update")
                    return true;
            return false;
        };
        wait_for([&] { return seen || served(); }, 5000);
        wait_for([&] { return seen; }, 500);
        QTest::qWait(100);
        return text;
    }
};

TEST_F(Update_notice_test, a_newer_version_is_announced_with_its_link)
{
    const QString text =
        notice_for({{"version", "1.10.00"}, {"installer_url", "https://dl.lanyin.example/setup.exe"}, {"required", false}});
    EXPECT_EQ(text, "岚音同传有新版本可用: <a href=\"https://dl.lanyin.example/setup.exe\" >岚音同传-1.10.00</a>");
    EXPECT_TRUE(w_->isVisible());
}

TEST_F(Update_notice_test, a_required_update_closes_the_strip_after_its_notice)
{
    const QString text =
        notice_for({{"version", "1.2"}, {"installer_url", "https://dl.lanyin.example/setup.exe"}, {"required", true}});
    EXPECT_EQ(text, "岚音同传需要更新后才能继续使用: <a href=\"https://dl.lanyin.example/setup.exe\" >岚音同传-1.2</a>");
    EXPECT_FALSE(w_->isVisible());
}

TEST_F(Update_notice_test, the_same_or_an_older_version_is_not_announced)
{
    EXPECT_EQ(notice_for({{"version", "1.02.01"}, {"installer_url", "https://x.example/"}, {"required", true}}), "");
    EXPECT_TRUE(w_->isVisible());
}

TEST_F(Update_notice_test, the_description_is_text_and_its_link_opens_only_on_the_web)
{
    Url_recorder desktop;
    const QString text = notice_for({{"version", "2.0<b>x</b>"},
                                     {"installer_url", "file:///tmp/setup.sh\" onclick=\"x"},
                                     {"required", false}},
                                    "file:///tmp/setup.sh");
    EXPECT_EQ(text, "岚音同传有新版本可用: <a href=\"file:///tmp/setup.sh&quot; onclick=&quot;x\" >"
                    "岚音同传-2.0&lt;b&gt;x&lt;/b&gt;</a>");
    EXPECT_TRUE(desktop.opened.isEmpty());
}

}  // namespace

#include "hub_update_links_test.moc"
