/*
 * Decodes text in the system's encoding through the locale's codec and re-encodes it as UTF-8.
 */
#include "core/errors/system_error_text.h"

#include <QString>
#include <QTextCodec>

std::string system_text_to_utf8(const std::string& text)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    // Without a locale codec, Qt's local 8-bit decoding is used.
    const QString decoded = codec ? codec->toUnicode(text.data(), int(text.size()))
                                  : QString::fromLocal8Bit(text.data(), int(text.size()));
    return decoded.toUtf8().toStdString();
}
