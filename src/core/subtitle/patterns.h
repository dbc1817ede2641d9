#pragma once
// The punctuation patterns the joiners and the pacing components test subtitle pieces against.
// Built once, never changed; QRegularExpression matching is safe from any thread.
#include <QRegularExpression>

// Leading or trailing white space; stripped from a result's text and translation before splitting.
extern const QRegularExpression whiteSpaceRegex;

extern const QRegularExpression Punc_zh_start;
extern const QRegularExpression Punc_zh_end;
extern const QRegularExpression Punc_en_start;
extern const QRegularExpression Punc_en_end;
// An English piece that is only a question mark amid dots, blanks and commas.
extern const QRegularExpression just_qm;
// An English piece without any word in it (also the empty piece).
extern const QRegularExpression just_punc;
// Leading punctuation and blanks of a piece or of a finished line.
extern const QRegularExpression start_trim;
