// Main of the tests that run the real embedded browser (QtWebEngine).
#include "platform/windows_without_opengl.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without an X server the browser's compositor has to draw in software.
        qputenv("QT_QUICK_BACKEND", "software");
    }
    // Chromium refuses to run as root inside its sandbox; test machines run as root.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // Like the program: no OpenGL, the browser draws in software.
    prefer_windows_without_opengl();
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
