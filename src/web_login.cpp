/*
 * Builds the login dialog: a red error line sits above a page area that takes the remaining
 * height. loadNavigate checks the platform name and then only shows a notice that points to
 * phone-number login.
 */
#include "web_login.h"

#include <QLabel>
#include <QVBoxLayout>
#include <easylogging++.h>

Web_login::Web_login(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("登录");
    resize(480, 360);
    setStyleSheet("QDialog { background-color: white; }");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    // Zero side and bottom margins let the page area reach the dialog's edges; the top margin
    // keeps the layout's own value.
    layout->setContentsMargins(0, layout->contentsMargins().top(), 0, 0);

    label_ = new QLabel(this);
    label_->setObjectName("label");
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setPointSize(13);
    label_->setFont(font);
    label_->setMinimumSize(300, 30);
    label_->setBaseSize(300, 30);
    label_->setStyleSheet("background-color: rgb(255,255,255,0%);\ncolor:red");
    layout->addWidget(label_);

    page_ = new QLabel(this);
    page_->setObjectName("WebBrowser");
    page_->setAlignment(Qt::AlignCenter);
    page_->setWordWrap(true);
    page_->setStyleSheet("background-color: white; color: #666666; font-size: 13pt; padding: 24px;");
    layout->addWidget(page_, 1);
}

void Web_login::loadNavigate(const std::string& platform)
{
    label_->clear();
    // Only these three spellings are accepted, "wexin" as written. Any other name leaves the page
    // area as it was and shows the error in the red line.
    if (platform != "wexin" && platform != "weibo" && platform != "qq") {
        LOG(ERROR) << "unknown login platform";
        label_->setText("登录出错, 未知登录平台, 建议尝试用手机号登录");
        return;
    }
    page_->setText("网页登录暂不可用, 请使用手机号登录");
}
