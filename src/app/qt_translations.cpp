/*
 * Loads Qt's Chinese catalogues from a folder and installs them into the application, which owns
 * the translator as its QObject child.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool install_qt_translations(QCoreApplication& app, const QString& folder)
{
    const QString where = folder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(&app);
    // "qt_zh_CN" names the catalogues of Qt's modules (qtbase, qtmultimedia, ...) and loads them.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"), where)) {
        // Nothing gets installed when loading fails, so the translator is freed here rather than
        // kept as an idle child.
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}
