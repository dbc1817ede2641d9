/*
 * Turns the translation service's protobuf answer into either a message for the user or the first
 * result, then into the page's outcome: the received bytes, the decoded picture and the two texts.
 * The checks run in order: transport failure, parse failure, the list's rc, an empty list, the
 * first result's rc.
 */
#include "core/screenshot/image_trans_reply.h"

#include "vostel_ocr_trans.pb.h"

Image_trans_verdict judge_image_trans_result(bool parsed, const OCR_trans_result_list& list)
{
    Image_trans_verdict v;
    if (!parsed) {
        v.error = QStringLiteral("图片翻译错误, error when ParseFromString");
        return v;
    }
    if (list.rc() != 0) {
        v.error = QStringLiteral("图片翻译错误, ") + QString::fromStdString(list.error());
        return v;
    }
    if (list.ocr_trans_results_size() == 0) {
        v.error = QStringLiteral("图片翻译错误, 无有效结果");
        return v;
    }
    const OCR_trans_result& first = list.ocr_trans_results(0);
    // An rc of 2 on the first result gets its own message about no text found; any other nonzero
    // code shows the service's error.
    if (first.rc() == 2) {
        v.error = QStringLiteral("没有在图片中检测到文字");
        return v;
    }
    if (first.rc() != 0) {
        v.error = QStringLiteral("图片翻译错误, ") + QString::fromStdString(first.error());
        return v;
    }
    // The pointer stays valid only while `list` lives.
    v.result = &first;
    return v;
}

Image_texts image_texts_of(const OCR_trans_result& result)
{
    Image_texts t;
    const QString line_break = QStringLiteral("\n");
    for (const auto& region : result.regions()) {
        for (const auto& line : region.text_results()) {
            t.source += QString::fromStdString(line.text()) + line_break;
            t.translation += QString::fromStdString(line.trans()) + line_break;
        }
        // The extra break per region makes the empty line between regions: two one-line regions
        // "a" and "b" give "a\n\nb\n\n".
        t.source += line_break;
        t.translation += line_break;
    }
    return t;
}

Image_trans_outcome image_trans_outcome(bool ok, const QByteArray& err, bool parsed, const OCR_trans_result_list& list,
                                        const std::string& format)
{
    Image_trans_outcome out;
    if (!ok) {
        out.error = QStringLiteral("翻译图片失败: ") + QString::fromUtf8(err);
        return out;
    }
    const Image_trans_verdict verdict = judge_image_trans_result(parsed, list);
    if (!verdict.result) {
        out.error = verdict.error;
        return out;
    }
    const std::string& bytes = verdict.result->image();
    out.image_bytes = QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    if (!out.image.loadFromData(out.image_bytes, format == "png" ? "PNG" : "JPG")) {
        // Resetting drops the bytes already copied, so a failed outcome carries only its error.
        out = Image_trans_outcome();
        out.error = QStringLiteral("加载结果图片错误");
        return out;
    }
    out.texts = image_texts_of(*verdict.result);
    return out;
}
