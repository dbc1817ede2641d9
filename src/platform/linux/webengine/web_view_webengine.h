#pragma once
// The desktop's web view: QtWebEngine, built as the module lanyin_webengine and loaded by
// platform::desktop_web_view_factory() on first use.
#include "platform/web_view.h"

#include <QObject>

namespace platform {

class Webengine_web_view_factory : public QObject, public Web_view_factory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LANYIN_WEB_VIEW_FACTORY_IID)
    Q_INTERFACES(platform::Web_view_factory)
public:
    std::unique_ptr<Web_view> create(QWidget* parent, Web_view_handlers handlers, QString& error) override;
};

}  // namespace platform
