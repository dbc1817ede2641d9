#include "image_ocr.h"

#include <QString>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace service {

namespace {

// Loading a language's data takes a good part of a second; one engine per language set lives as
// long as the service (it answers one request at a time).
std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>>& engines()
{
    static std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> all;
    return all;
}

tesseract::TessBaseAPI* engine_for(const std::string& languages)
{
    auto& engine = engines()[languages];
    if (!engine) {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(nullptr, languages.c_str()) != 0)
            throw std::runtime_error("cannot load the text recognition data \"" + languages + "\"");
        engine = std::move(api);
        // Tesseract's shared data cache is created by the first Init and destroyed at exit;
        // the engines must let go of it before that, or it reports them as leaks.
        static const bool release_registered = std::atexit([] { engines().clear(); }) == 0;
        (void)release_registered;
    }
    return engine.get();
}

bool installed(const std::string& language)
{
    std::vector<std::string> available;
    engine_for("eng")->GetAvailableLanguagesAsVector(&available);
    for (const std::string& l : available)
        if (l == language)
            return true;
    return false;
}

bool is_cjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// Tesseract separates Chinese and Japanese characters with spaces; the text has none.
QString close_cjk_gaps(const QString& line)
{
    QString out;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char(' ') && i > 0 && i + 1 < line.size() && is_cjk(line[i - 1]) && is_cjk(line[i + 1]))
            continue;
        out += line[i];
    }
    return out;
}

}  // namespace

std::string ocr_languages(const std::string& trans_type)
{
    const std::string source = trans_type.substr(0, 2);
    if (source == "en")
        return "eng";
    if (source == "ja" && installed("jpn"))
        return "jpn+eng";
    return "chi_sim+eng";
}

std::vector<Ocr_line> recognise_lines(const QImage& image, const std::string& languages)
{
    tesseract::TessBaseAPI* api = engine_for(languages);
    // Read at the picture's own size: enlarged screen text reads worse in Chinese, not better.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, gray.bytesPerLine());
    // Screens have about 96 dots per inch; without a figure the recogniser guesses and says so.
    api->SetSourceResolution(96);
    std::vector<Ocr_line> lines;
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (it) {
        do {
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            // Lines read with little confidence are mostly icons and borders taken for letters.
            if (it->Confidence(tesseract::RIL_TEXTLINE) < 40)
                continue;
            const QString line = close_cjk_gaps(QString::fromUtf8(text.get()).simplified());
            if (line.isEmpty())
                continue;
            int left, top, right, bottom;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                continue;
            lines.push_back({QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), line.toStdString()});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api->Clear();
    return lines;
}

}  // namespace service
