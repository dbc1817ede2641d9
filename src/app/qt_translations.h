#pragma once
// Qt's own texts in Chinese: the standard dialogs (file dialogs, message boxes) and the standard
// buttons and context menus, as Debian's qttranslations5-l10n ships them, so that they speak
// the program's language whatever the desktop's.
#include <QString>

class QCoreApplication;

// Installs the Chinese translations of Qt from `folder` (Qt's own translations folder when
// empty) into `app`. False, with nothing installed, when they are not there; the dialogs then
// stay in English.
bool install_qt_translations(QCoreApplication& app, const QString& folder = QString());
