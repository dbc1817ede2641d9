#include "image_ocr.h"

#include <QString>
#include <algorithm>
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
        // Its notes (the resolution it estimated, empty pages) are no news for the service's log.
        api->SetVariable("debug_file", "/dev/null");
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

// Pictures are enlarged for reading only up to this many pixels: a whole screen read at three
// times its size would take longer than the client waits.
constexpr qint64 k_max_read_pixels = 16'000'000;
// Lines lower than this (in the picture's pixels) are read again at three times the size: the
// recogniser, which reads best at a few dozen pixels a line, takes small Chinese full stops for
// dashes and English "I" for "l" at their own size. Larger lines read best as they are;
// enlarged, a Chinese line under an English one is even taken for Latin letters.
constexpr int k_small_line_height = 18;
constexpr int k_small_line_scale = 3;

int max_scale(QSize size)
{
    const qint64 pixels = std::max<qint64>(1, qint64(size.width()) * size.height());
    int scale = 1;
    while (scale < 3 && pixels * (scale + 1) * (scale + 1) <= k_max_read_pixels)
        ++scale;
    return scale;
}


// The lines read from `gray` enlarged `scale` times, with their boxes in `gray`'s pixels.
std::vector<Ocr_line> read_lines(tesseract::TessBaseAPI* api, const QImage& gray, int scale,
                                 tesseract::PageSegMode mode)
{
    const QImage read = scale == 1 ? gray
                                   : gray.scaled(gray.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         .convertToFormat(QImage::Format_Grayscale8);
    api->SetPageSegMode(mode);
    api->SetImage(read.constBits(), read.width(), read.height(), 1, read.bytesPerLine());
    // No resolution is given: screens have none that means anything, and a figure such as 96
    // makes the recogniser misjudge the size of Chinese characters. It estimates its own.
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
            const QRect box(QPoint(left / scale, top / scale),
                            QPoint((right + scale - 1) / scale - 1, (bottom + scale - 1) / scale - 1));
            lines.push_back({box.intersected(gray.rect()), line.toStdString()});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api->Clear();
    return lines;
}

// Two boxes of one line: they share at least a third of the smaller one.
bool overlapping(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    const qint64 smaller = std::min(qint64(a.width()) * a.height(), qint64(b.width()) * b.height());
    return !common.isEmpty() && qint64(common.width()) * common.height() * 3 >= smaller;
}

// Reads the one line in `line`'s box again, enlarged; keeps what was read when that fails.
void read_small_line_again(tesseract::TessBaseAPI* api, const QImage& gray, Ocr_line& line)
{
    const QRect around = line.box.adjusted(-4, -4, 4, 4).intersected(gray.rect());
    const QImage read = gray.copy(around)
                            .scaled(around.size() * k_small_line_scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api->SetImage(read.constBits(), read.width(), read.height(), 1, read.bytesPerLine());
    if (api->Recognize(nullptr) == 0 && api->MeanTextConf() >= 40) {
        const std::unique_ptr<char[]> text(api->GetUTF8Text());
        const QString again = text ? close_cjk_gaps(QString::fromUtf8(text.get()).simplified()) : QString();
        if (!again.isEmpty())
            line.text = again.toStdString();
    }
    api->Clear();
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
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Sparse text first: a screen is menus, labels and columns rather than a page, and the page
    // layout takes lines of large Chinese characters for pictures. The page layout then adds
    // what sparse text does not see: light text on a dark band.
    std::vector<Ocr_line> lines = read_lines(api, gray, 1, tesseract::PSM_SPARSE_TEXT);
    for (Ocr_line& line : read_lines(api, gray, 1, tesseract::PSM_AUTO))
        if (std::none_of(lines.begin(), lines.end(), [&](const Ocr_line& l) { return overlapping(l.box, line.box); }))
            lines.push_back(std::move(line));
    // Text too small to be found at all may be found enlarged.
    if (lines.empty() && max_scale(gray.size()) >= 2)
        lines = read_lines(api, gray, 2, tesseract::PSM_SPARSE_TEXT);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Ocr_line& a, const Ocr_line& b) { return a.box.top() < b.box.top(); });
    for (Ocr_line& line : lines)
        if (line.box.height() < k_small_line_height)
            read_small_line_again(api, gray, line);
    return lines;
}

}  // namespace service
