/*
 * Runs the WeChat/QQ login dialog. The constructor puts a red error label above a browser made by
 * the factory, and loadNavigate opens the chosen platform's login address. Each completed
 * navigation to the landing page starts a numbered text read, and only the newest read's text from
 * that page is parsed. A logged-in reply emits web_login_succ once and closes the dialog; failed
 * or malformed replies show one common error. Without a browser the dialog shows only the label.
 */
#include "gui/web/web_login.h"

#include "core/errors/subtitle_app_err.h"
#include "core/net/certificate_check.h"
#include "platform/web_view.h"
#include "core/web/web_login_address.h"
#include "core/web/web_login_reply.h"

#include <QLabel>
#include <QVBoxLayout>
#include <easylogging++.h>

namespace {

const char k_login_error[] = "登录出错, 建议尝试用手机号登录";
// The landing page is a few hundred bytes; more is not a login reply.
constexpr int k_max_reply_bytes = 65535;

}  // namespace

Web_login::Web_login(QWidget* parent, std::shared_ptr<platform::Web_view_factory> views) : QDialog(parent)
{
    setWindowTitle("登录");
    resize(800, 800);
    setStyleSheet("QDialog { background-color: white; }");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    // Only the top margin is kept, so the browser fills the dialog's sides and bottom.
    layout->setContentsMargins(0, layout->contentsMargins().top(), 0, 0);

    label_ = new QLabel(this);
    label_->setObjectName("label");
    // Plain text keeps any error string from being read as markup.
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setPointSize(13);
    label_->setFont(font);
    label_->setMinimumSize(300, 30);
    label_->setBaseSize(300, 30);
    label_->setStyleSheet("background-color: rgb(255,255,255,0%);\ncolor:red");
    layout->addWidget(label_);

    platform::Web_view_handlers handlers;
    handlers.navigation_complete = [this](const QUrl& address) { on_WebBrowser_NavigateComplete(address); };
    // Every certificate the browser meets is judged by chain_is_trusted.
    handlers.trust_certificate = chain_is_trusted;
    // This text is only logged, and only when no factory was passed or the factory left it
    // unchanged.
    QString error = "this desktop offers no browser";
    if (views)
        browser_ = views->create(this, std::move(handlers), error);
    // Without a browser the constructor stops here. loadNavigate checks browser_ before using it.
    if (!browser_) {
        LOG(ERROR) << "web login: no embedded browser: " << error.toStdString();
        return;
    }
    layout->addWidget(browser_->widget(), 1);
}

// The browser goes first: it may still call back into the dialog while it is torn down.
Web_login::~Web_login() = default;

QString Web_login::error_text() const
{
    return label_->text();
}

void Web_login::show_error(const QString& text)
{
    label_->setText(text);
}

void Web_login::loadNavigate(const std::string& platform)
{
    // Each new attempt starts with the previous error cleared.
    label_->clear();
    const std::optional<std::string> url = web_login_url(platform);
    // web_login_url returns nothing for a platform it does not know, and no page loads.
    if (!url) {
        LOG(ERROR) << "unknown login platform";
        show_error("登录出错, 未知登录平台, 建议尝试用手机号登录");
        return;
    }
    if (!browser_) {
        show_error(k_login_error);
        return;
    }
    // fromEncoded takes the address as already percent-encoded.
    browser_->navigate(QUrl::fromEncoded(QByteArray::fromStdString(*url)));
}

void Web_login::on_WebBrowser_NavigateComplete(const QUrl& address)
{
    // The platform's own pages (authorisation, errors) are none of the dialog's business.
    if (is_landing_page(address))
        toPlainText();
}

void Web_login::toPlainText()
{
    // Each read gets a number. A reply is dropped if a newer read has started or a login has
    // already succeeded. Example: the page reported twice starts reads 1 and 2, and read 1's late
    // reply is ignored.
    const int read = ++reads_;
    browser_->read_text([this, read](const QUrl& address, const QString& text) {
        if (read != reads_ || succeeded_)
            return;
        // The text belongs to the page it was read from; only the landing page's counts.
        if (!is_landing_page(address)) {
            LOG(ERROR) << "failed to get source of web login landing page";
            show_error(k_login_error);
            return;
        }
        QByteArray bytes = text.toUtf8();
        // Longer text is cut to k_max_reply_bytes before parsing. constData stays null-terminated.
        bytes.truncate(k_max_reply_bytes);
        parse_login_data(bytes.constData());
    });
}

void Web_login::parse_login_data(const char* text)
{
    // The leading :: calls the free parser, not this member function.
    const Web_login_reply reply = ::parse_login_data(text);
    switch (reply.outcome) {
    case Web_login_reply::Outcome::failed:
        LOG(ERROR) << "status field in json is failed";
        show_error(k_login_error);
        return;
    case Web_login_reply::Outcome::malformed:
        LOG(ERROR) << make_app_error(app_errc::json_parse).message() << ", " << reply.error;
        show_error(k_login_error);
        return;
    case Web_login_reply::Outcome::logged_in:
        // succeeded_ is set before the signal, so any read still pending is ignored afterwards.
        succeeded_ = true;
        // The money argument is always 0 here.
        emit web_login_succ(QString::fromStdString(reply.name), 0, reply.is_vip, QString::fromStdString(reply.token));
        // Closing hides the dialog. show_web_login then finds it hidden and replaces it next time.
        close();
        return;
    }
}
