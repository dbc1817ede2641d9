#pragma once
// Which picture the screenshot page and its large viewer show.
enum class Image_show_type { untranslated = 0, translated = 1 };
