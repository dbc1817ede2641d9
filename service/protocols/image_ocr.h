#pragma once
// Reading the lines of text in a picture with Tesseract, for the image translation endpoint.
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace service {

struct Ocr_line {
    QRect box;        // in the picture's pixels
    std::string text; // UTF-8, trimmed, without the spaces Tesseract puts between CJK characters
};

// The Tesseract languages for a direction's source language ("en2zh" reads English, "zh2en" and
// "zh2ja" Chinese with Latin words mixed in, "ja2zh" Japanese when its data is installed).
std::string ocr_languages(const std::string& trans_type);

// The recognised lines, top to bottom. Throws std::runtime_error when the language data
// cannot be loaded.
std::vector<Ocr_line> recognise_lines(const QImage& image, const std::string& languages);

}  // namespace service
