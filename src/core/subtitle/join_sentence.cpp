/*
 * Each joiner appends `piece` to `acc` in place, choosing the glue from the patterns of
 * patterns.h.
 */
#include "core/subtitle/join_sentence.h"

#include "core/subtitle/patterns.h"

void join_zh_sentence(QString& acc, const QString& piece)
{
    if (acc.isEmpty()) {
        acc = piece;
    } else if (acc.contains(Punc_zh_end) || piece.contains(Punc_zh_start)) {
        acc += piece;
    } else {
        acc += QStringLiteral("，");
        acc += piece;
    }
}

void join_en_sentence(QString& acc, const QString& piece)
{
    const bool ends = acc.contains(Punc_en_end);
    const bool starts = piece.contains(Punc_en_start);
    // An empty piece changes nothing, even when `acc` is empty.
    if (piece.isEmpty())
        return;
    if (acc.isEmpty()) {
        acc = piece;
        return;
    }
    const QString glue = ends ? QStringLiteral(" ") : QStringLiteral(", ");
    if (!starts) {
        acc += glue;
        acc += piece;
    } else if (piece.contains(just_qm)) {
        acc += QLatin1Char('?');
    } else if (!piece.contains(just_punc)) {
        QString trimmed = piece;
        trimmed.remove(start_trim);
        acc += glue;
        acc += trimmed;
    }
}

void join_ja_sentence(QString& acc, const QString& piece)
{
    join_zh_sentence(acc, piece);
}
