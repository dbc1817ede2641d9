/*
 * Checks that the typed QSettings readers return a stored value only when it parses as the
 * requested type and, for integers, lies within the given bounds. Otherwise they return the
 * fallback passed in.
 */
#include "core/config/settings_values.h"

#include <QSettings>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

TEST(Settings_values, wrong_types_fall_back)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/s.ini";
    // In INI format QSettings reads a value containing a comma as a string list, so i4 and s2 are
    // not plain values and fall back. b3 and i2 do not parse, and i3 is above the bound of 50.
    std::ofstream(path.toStdString()) << "[g]\nb1=true\nb2=0\nb3=maybe\ni1=30\ni2=abc\ni3=99\ni4=1, 2\ns1=text\ns2=a, b\n";
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup("g");
    EXPECT_TRUE(settings_bool(s, "b1", false));
    EXPECT_FALSE(settings_bool(s, "b2", true));
    EXPECT_TRUE(settings_bool(s, "b3", true));
    EXPECT_FALSE(settings_bool(s, "missing", false));
    EXPECT_EQ(settings_int(s, "i1", 5, 0, 50), 30);
    EXPECT_EQ(settings_int(s, "i2", 5, 0, 50), 5);
    EXPECT_EQ(settings_int(s, "i3", 5, 0, 50), 5);
    EXPECT_EQ(settings_int(s, "i4", 5, 0, 50), 5);
    EXPECT_EQ(settings_string(s, "s1", "d"), "text");
    EXPECT_EQ(settings_string(s, "s2", "d"), "d");
    EXPECT_EQ(settings_string(s, "missing", "d"), "d");
}
