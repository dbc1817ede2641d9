// The screenshot page's rules about picture files: the format a file is sent in, the scaling of
// large pictures, the directions of the combo box, the save dialog's filters and when the
// received bytes can be written as they are.
#include "core/screenshot/image_rules.h"

#include <gtest/gtest.h>

namespace {

// Only a final ".png" suffix, in any letter case, gives "png"; a bare name "png" or ".png"
// followed by another suffix falls back to "jpg".
TEST(Image_rules, a_file_is_sent_as_png_only_when_its_name_says_png)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/a.png", "png"}, {"/tmp/a.PNG", "png"}, {"/tmp/a.Png", "png"},  {"/tmp/a.jpg", "jpg"},
        {"/tmp/a.jpeg", "jpg"}, {"/tmp/a.JPG", "jpg"}, {"/tmp/png", "jpg"}, {"/tmp/a.png.jpg", "jpg"},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(upload_format(QString::fromLatin1(name)), format) << name;
}

// The limit is strict, so 4200 stays as it is. The stronger side is brought to 4200 and the other
// side is scaled by the same factor and rounded: 5000x3000 uses 0.84, giving 2520, and 9000x4300
// gives 4300*4200/9000 = 2006.67, which becomes 2007.
TEST(Image_rules, only_pictures_beyond_4200_pixels_are_scaled_down_by_the_stronger_side)
{
    const std::pair<QSize, QSize> cases[] = {
        {{4200, 4200}, {4200, 4200}}, {{100, 50}, {100, 50}},     {{5000, 3000}, {4200, 2520}},
        {{3000, 5000}, {2520, 4200}}, {{8400, 8400}, {4200, 4200}}, {{4201, 10}, {4200, 10}},
        {{9000, 4300}, {4200, 2007}},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(upload_size(in), out) << in.width() << " x " << in.height();
}

// Indices outside the four combo entries, below or above them, fall back to the first direction.
TEST(Image_rules, combo_entries_map_to_directions_and_anything_else_to_en2zh)
{
    EXPECT_EQ(image_trans_type(0), "en2zh");
    EXPECT_EQ(image_trans_type(1), "zh2en");
    EXPECT_EQ(image_trans_type(2), "ja2zh");
    EXPECT_EQ(image_trans_type(3), "zh2ja");
    EXPECT_EQ(image_trans_type(-1), "en2zh");
    EXPECT_EQ(image_trans_type(4), "en2zh");
}

// "jpeg" picks the same filter as "jpg". The suffix is taken from the filter's first pattern, and
// the catch-all "*.*" gives an empty suffix.
TEST(Image_rules, save_filters_and_their_suffixes)
{
    EXPECT_EQ(save_filter_list(), QStringLiteral("png (*.png);;jpg/jpeg (*.jpg *.jpeg);;其它 (*.*)"));
    EXPECT_EQ(default_save_filter("png"), QStringLiteral("png (*.png)"));
    EXPECT_EQ(default_save_filter("jpg"), QStringLiteral("jpg/jpeg (*.jpg *.jpeg)"));
    EXPECT_EQ(default_save_filter("jpeg"), QStringLiteral("jpg/jpeg (*.jpg *.jpeg)"));
    EXPECT_EQ(suffix_of_filter(QStringLiteral("png (*.png)")), QStringLiteral("png"));
    EXPECT_EQ(suffix_of_filter(QStringLiteral("jpg/jpeg (*.jpg *.jpeg)")), QStringLiteral("jpg"));
    EXPECT_TRUE(suffix_of_filter(QStringLiteral("其它 (*.*)")).isEmpty());
}

// The suffix is compared without regard to letter case, and jpg and jpeg count as one format in
// either argument.
TEST(Image_rules, received_bytes_are_kept_when_the_suffix_names_their_format)
{
    struct Case {
        const char* suffix;
        const char* format;
        bool same;
    } cases[] = {
        {"png", "png", true},  {"jpg", "jpg", true},  {"jpeg", "jpg", true}, {"JPEG", "jpg", true},
        {"jpg", "jpeg", true}, {"png", "jpg", false}, {"jpg", "png", false}, {"bmp", "png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suffix_matches_format(QString::fromLatin1(c.suffix), c.format), c.same) << c.suffix << " " << c.format;
}

TEST(Image_rules, halved_brightness_truncates_each_channel)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 3, 128, 100));
    image.setPixel(1, 0, qRgb(1, 254, 0));
    // The source has alpha 100, but the result is opaque RGB32.
    const QImage dim = halved_brightness(image);
    EXPECT_EQ(dim.format(), QImage::Format_RGB32);
    // Each channel is halved and truncated: 1/2 gives 0 and 254/2 gives 127.
    EXPECT_EQ(QColor(dim.pixel(1, 0)), QColor(0, 127, 0));
    EXPECT_EQ(qAlpha(dim.pixel(0, 0)), 255);
}

}  // namespace
