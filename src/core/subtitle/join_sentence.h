#pragma once
// Joiners that glue a following piece onto the line already on screen, with the punctuation
// each language expects between them.
#include <QString>

// Appends `piece`, with "，" between unless either side already has punctuation there.
void join_zh_sentence(QString& acc, const QString& piece);

// Appends `piece` with " " after punctuation or ", " otherwise; a piece that is only punctuation
// adds at most a question mark.
void join_en_sentence(QString& acc, const QString& piece);

// Japanese lines take the same punctuation as Chinese ones.
void join_ja_sentence(QString& acc, const QString& piece);
