#pragma once
// The screenshot page's rules about pictures and their files, without widgets.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The picture with red, green and blue halved (opaque 32-bit RGB): the overlay's background and
// the page's preview while a picture is being translated.
QImage halved_brightness(const QImage& image);

// Pictures of fewer pixels than this are not worth sending.
constexpr int k_min_image_pixels = 2000;
// Longer sides are scaled down to this before a file is sent.
constexpr int k_max_image_side = 4200;

// The format a picture file is sent in and asked back in: "png" for a .png name (any case),
// else "jpg".
std::string upload_format(const QString& file_name);
// The size a file's picture is scaled to before sending; the same size when it fits.
QSize upload_size(const QSize& size);

// The direction of the page's combo box entry (英中, 中英, 日中, 中日).
std::string image_trans_type(int combo_index);

// The save dialog's filters, in the order offered, each with the suffix it implies (empty for
// "any file").
struct Save_filter {
    QString text;
    QString suffix;
};
const std::vector<Save_filter>& save_filters();
QString save_filter_list();
QString default_save_filter(const std::string& format);
QString suffix_of_filter(const QString& filter);

// Whether a file suffix names the format the picture came back in ("jpeg" counts as "jpg"), so
// that the received bytes can be written as they are.
bool suffix_matches_format(const QString& suffix, const std::string& format);
