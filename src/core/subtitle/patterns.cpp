/*
 * Defines the punctuation patterns declared in the header, each built once as a namespace-scope
 * constant.
 */
#include "core/subtitle/patterns.h"

const QRegularExpression whiteSpaceRegex(QStringLiteral("^\\s+|\\s+$"));

const QRegularExpression Punc_zh_start(QStringLiteral("^\\s*[，。？！]"));
const QRegularExpression Punc_zh_end(QStringLiteral("[，。？！]\\s*$"));
// Unlike Punc_en_end, this also counts a leading full-width question mark as English start
// punctuation.
const QRegularExpression Punc_en_start(QStringLiteral("^\\s*[.?,？]"));
const QRegularExpression Punc_en_end(QStringLiteral("[.?,]\\s*$"));
const QRegularExpression just_qm(QStringLiteral("^[. ,]*[?？][. ,]*$"));
const QRegularExpression just_punc(QStringLiteral("^[. ,?]*$"));
const QRegularExpression start_trim(QStringLiteral("^[.?,!，。？！ ]+"));
