/*
 * Hands a link to the desktop's URL handler only when it parses strictly as an http or https
 * address with a host; anything else is logged by its scheme alone and dropped.
 */
#include "gui/hub/web_link.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <easylogging++.h>

bool is_web_link(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool open_web_link(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!is_web_link(url)) {
        // The address may carry anything; its scheme is enough to tell what was refused.
        LOG(ERROR) << "refused to open a link that is not a web address (scheme \""
                   << url.scheme().left(20).toStdString() << "\")";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void route_links_through_web_check(QLabel* label)
{
    // Without this the label would open links by itself and bypass open_web_link.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { open_web_link(link); });
}
