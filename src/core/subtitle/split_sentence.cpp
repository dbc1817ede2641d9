#include "core/subtitle/split_sentence.h"

void split_sentence(const QString& text, QStringList& out, const QString& sep, int piece_size, int piece_count)
{
    const QStringList parts = text.split(sep, Qt::SkipEmptyParts);
    if (piece_count > 0)
        piece_size = (parts.size() + piece_count - 1) / piece_count;

    out.clear();
    // A size below 1 cannot cut anything (callers never ask for it); keeping the text whole
    // avoids a loop that would never advance.
    if (piece_size >= 1 && piece_size < parts.size()) {
        for (int start = 0; start < parts.size(); start += piece_size) {
            if (piece_count > 0 && out.size() >= piece_count)
                break;
            out.append(parts.mid(start, piece_size).join(sep));
        }
    } else {
        out.append(text);
    }
    while (piece_count > 0 && out.size() < piece_count)
        out.append(QString());
}
