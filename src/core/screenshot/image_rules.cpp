/*
 * The screenshot page's picture rules: dimming, upload format and size, the direction code of each
 * combo box entry, and the save dialog's filter table with its lookups. Every filter function
 * reads one static table, so default_save_filter depends on its order: png first, jpg second.
 */
#include "core/screenshot/image_rules.h"

#include <QFileInfo>
#include <vector>

QImage halved_brightness(const QImage& image)
{
    // After conversion each pixel is a 32-bit RGB value whose alpha is ignored, so it can be
    // rewritten in place.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgb(qRed(line[x]) / 2, qGreen(line[x]) / 2, qBlue(line[x]) / 2);
    }
    return out;
}

std::string upload_format(const QString& file_name)
{
    return QFileInfo(file_name).suffix().toLower() == QLatin1String("png") ? "png" : "jpg";
}

QSize upload_size(const QSize& size)
{
    if (size.width() <= k_max_image_side && size.height() <= k_max_image_side)
        return size;
    // The side that needs the stronger reduction decides.
    const double by_width = double(k_max_image_side) / size.width();
    const double by_height = double(k_max_image_side) / size.height();
    // Example: 8400 x 2100 gives by_width 0.5 and by_height 2, so 4200 x 1050; qMax keeps a very
    // thin picture at least one pixel across.
    if (by_width < by_height)
        return QSize(k_max_image_side, qMax(1, qRound(size.height() * by_width)));
    return QSize(qMax(1, qRound(size.width() * by_height)), k_max_image_side);
}

std::string image_trans_type(int combo_index)
{
    switch (combo_index) {
    case 1: return "zh2en";
    case 2: return "ja2zh";
    case 3: return "zh2ja";
    // Index 0 and any unknown index give en2zh.
    default: return "en2zh";
    }
}

const std::vector<Save_filter>& save_filters()
{
    static const std::vector<Save_filter> filters = {
        {QStringLiteral("png (*.png)"), QStringLiteral("png")},
        {QStringLiteral("jpg/jpeg (*.jpg *.jpeg)"), QStringLiteral("jpg")},
        {QStringLiteral("其它 (*.*)"), QString()},
    };
    return filters;
}

QString save_filter_list()
{
    QStringList texts;
    for (const Save_filter& f : save_filters())
        texts << f.text;
    return texts.join(QStringLiteral(";;"));
}

QString default_save_filter(const std::string& format)
{
    // Any format other than jpg or jpeg falls back to the png filter.
    return format == "jpg" || format == "jpeg" ? save_filters()[1].text : save_filters()[0].text;
}

QString suffix_of_filter(const QString& filter)
{
    for (const Save_filter& f : save_filters())
        if (f.text == filter)
            return f.suffix;
    // An unknown filter text gives an empty suffix, as the any-file filter does.
    return {};
}

bool suffix_matches_format(const QString& suffix, const std::string& format)
{
    const auto normal = [](QString s) {
        s = s.toLower();
        return s == QLatin1String("jpeg") ? QStringLiteral("jpg") : s;
    };
    return suffix == QString::fromStdString(format) || normal(suffix) == normal(QString::fromStdString(format));
}
