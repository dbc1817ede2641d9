#pragma once
// Cuts a sentence into subtitle-sized pieces, and its translation into as many pieces.
#include <QString>
#include <QStringList>

// Splits `text` at `sep` (an empty `sep` makes every UTF-16 unit a part, " " makes words) and
// groups the parts into pieces of `piece_size` parts joined by `sep`. With `piece_count` > 0 the
// piece size becomes ceil(parts / piece_count) and `out` gets exactly `piece_count` entries, the
// trailing ones possibly empty. A text that needs no cutting is kept as it is.
void split_sentence(const QString& text, QStringList& out, const QString& sep, int piece_size, int piece_count);
