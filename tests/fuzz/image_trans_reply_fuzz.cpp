// Answers of the image translation service: the protobuf list, the verdict the screenshot page
// draws from it, and the editor texts of a usable result.
#include "core/screenshot/image_trans_reply.h"
#include "vostel_ocr_trans.pb.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OCR_trans_result_list list;
    const bool parsed = list.ParseFromArray(data, static_cast<int>(size));
    const Image_trans_verdict verdict = judge_image_trans_result(parsed, list);
    // Exactly one of an error text and a result.
    if (verdict.error.isNull() == (verdict.result == nullptr))
        std::abort();
    if (verdict.result) {
        if (verdict.result != &list.ocr_trans_results(0) || verdict.result->rc() != 0)
            std::abort();
        // One line break per text line and one more per region, in both texts.
        const Image_texts texts = image_texts_of(*verdict.result);
        int expected = 0;
        for (const auto& region : verdict.result->regions())
            expected += region.text_results_size() + 1;
        if (texts.source.count(QLatin1Char('\n')) < expected || texts.translation.count(QLatin1Char('\n')) < expected)
            std::abort();
    }
    // What parsed serialises to bytes that parse to the same message.
    if (parsed) {
        const std::string once = list.SerializeAsString();
        OCR_trans_result_list again;
        if (!again.ParseFromString(once) || again.SerializeAsString() != once)
            std::abort();
    }
    return 0;
}
