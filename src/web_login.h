#pragma once
// The WeChat / QQ login dialog. The page of the chosen platform is shown in an embedded browser,
// whose landing page hands over the user token; until that browser is built in, the dialog says
// that web login is not available and points to the phone-number login.
#include <QDialog>
#include <QString>
#include <string>

class QLabel;

class Web_login : public QDialog {
    Q_OBJECT
public:
    explicit Web_login(QWidget* parent);

    // Starts a login with "wexin", "weibo" or "qq".
    void loadNavigate(const std::string& platform);

signals:
    void web_login_succ(const QString& user_name, float left_money, bool is_vip, const QString& token);

private:
    QLabel* label_;  // errors, red
    QLabel* page_;   // where the platform's page is shown
};
