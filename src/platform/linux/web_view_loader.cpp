// Loads the QtWebEngine module (lanyin_webengine) on first use. The module links QtWebEngine;
// the program does not, so the browser's libraries are mapped only once a view is made.
#include "platform/web_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>

namespace platform {

namespace {

const char k_module_file[] = "lanyin_webengine.so";

QStringList module_candidates()
{
    // Beside the executable (a copy of the program in a folder of its own); installed, in the
    // program's library folder; in the build tree (tests, benchmarks), where it was built.
    const QString dir = QCoreApplication::applicationDirPath();
    QStringList paths{dir + "/" + k_module_file};
#ifdef LANYIN_WEB_VIEW_MODULE_FROM_BIN
    paths << dir + "/" LANYIN_WEB_VIEW_MODULE_FROM_BIN "/" + k_module_file;
#endif
#ifdef LANYIN_WEB_VIEW_MODULE_BUILD_PATH
    paths << QStringLiteral(LANYIN_WEB_VIEW_MODULE_BUILD_PATH);
#endif
    return paths;
}

class Lazy_webengine_factory : public Web_view_factory {
public:
    std::unique_ptr<Web_view> create(QWidget* parent, Web_view_handlers handlers, QString& error) override
    {
        if (!loaded_ && !load(error))
            return nullptr;
        return loaded_->create(parent, std::move(handlers), error);
    }

private:
    bool load(QString& error)
    {
        QStringList errors;
        for (const QString& path : module_candidates()) {
            if (!QFileInfo::exists(path)) {
                errors << path + ": not found";
                continue;
            }
            // The loader object may go; the module stays loaded for the rest of the process.
            QPluginLoader loader(path);
            QObject* instance = loader.instance();
            if (auto* factory = qobject_cast<Web_view_factory*>(instance)) {
                loaded_ = factory;
                return true;
            }
            errors << path + ": " + loader.errorString();
        }
        error = errors.join("; ");
        return false;
    }

    Web_view_factory* loaded_ = nullptr;  // the module's instance, owned by Qt's plugin registry
};

}  // namespace

std::shared_ptr<Web_view_factory> desktop_web_view_factory()
{
    static const auto factory = std::make_shared<Lazy_webengine_factory>();
    return factory;
}

}  // namespace platform
