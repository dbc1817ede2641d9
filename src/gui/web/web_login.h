#pragma once
// The WeChat / QQ login dialog: the platform's authorisation page in an embedded browser. When
// the browser arrives at the landing page the dialog reads that page's text, the user token in
// a small JSON object, hands it over with web_login_succ and closes.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <memory>
#include <string>

class QLabel;

namespace platform {
class Web_view;
class Web_view_factory;
}  // namespace platform

class Web_login : public QDialog {
    Q_OBJECT
public:
    // `views` makes the browser (the desktop's loads it on first use); null: no browser.
    Web_login(QWidget* parent, std::shared_ptr<platform::Web_view_factory> views);
    ~Web_login() override;

    // Starts a login with "wexin", "weibo" or "qq".
    void loadNavigate(const std::string& platform);

    // Null when no browser could be made.
    platform::Web_view* browser() const { return browser_.get(); }
    QString error_text() const;

signals:
    void web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token);

private:
    void on_WebBrowser_NavigateComplete(const QUrl& address);
    void toPlainText();
    void parse_login_data(const char* text);
    void show_error(const QString& text);

    QLabel* label_;  // errors, red
    std::unique_ptr<platform::Web_view> browser_;
    // Only the newest read of the landing page counts (the browser may report a page twice).
    int reads_ = 0;
    bool succeeded_ = false;
};
