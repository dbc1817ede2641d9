#pragma once
// Reading the image translation service's answer: which outcome it means for the user, and the
// recognised text with its translation as the screenshot page shows them. No widgets.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <string>

class OCR_trans_result;
class OCR_trans_result_list;

struct Image_trans_verdict {
    // Null when the answer is usable; otherwise the text the page shows instead of a result.
    QString error;
    // The first result, when the answer is usable (it points into the list).
    const OCR_trans_result* result = nullptr;
};

// `parsed` says whether the body parsed as a list at all. Later results than the first are
// ignored.
Image_trans_verdict judge_image_trans_result(bool parsed, const OCR_trans_result_list& list);

// The editor's two texts: each region's lines, one per line, regions separated by an empty line.
struct Image_texts {
    QString source;
    QString translation;
};
Image_texts image_texts_of(const OCR_trans_result& result);

// Everything the screenshot page shows after a request: either the error text, or the
// returned picture (as received and decoded with `format` as the hint) and the two texts.
struct Image_trans_outcome {
    QString error;
    QByteArray image_bytes;
    QImage image;
    Image_texts texts;
    bool ok() const { return error.isNull(); }
};
// `ok` and `err` come with the worker's signal; `parsed` and `list` from reading its stored answer.
Image_trans_outcome image_trans_outcome(bool ok, const QByteArray& err, bool parsed, const OCR_trans_result_list& list,
                                        const std::string& format);
