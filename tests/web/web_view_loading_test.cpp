// The program does not link the browser: QtWebEngine is mapped into the process only when the
// first web login dialog makes its view. This test program links what the program links.
#include "core/config/global_conf.h"
#include "platform/web_view.h"
#include "gui/web/web_login.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

bool mapped(const char* library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(Web_view_loading, the_browser_module_is_loaded_by_the_first_dialog)
{
    EXPECT_FALSE(mapped("libQt5WebEngineCore"));
    EXPECT_FALSE(mapped("lanyin_webengine"));
    {
        Web_login dialog(nullptr, platform::desktop_web_view_factory());
        ASSERT_NE(dialog.browser(), nullptr);
        EXPECT_NE(dialog.browser()->widget(), nullptr);
        EXPECT_EQ(dialog.browser()->widget()->parent(), &dialog);
        EXPECT_TRUE(mapped("libQt5WebEngineCore"));
        EXPECT_TRUE(mapped("lanyin_webengine"));
        EXPECT_EQ(dialog.error_text(), "");
    }
    // A second dialog uses the module already loaded.
    Web_login again(nullptr, platform::desktop_web_view_factory());
    EXPECT_NE(again.browser(), nullptr);
}

}  // namespace
