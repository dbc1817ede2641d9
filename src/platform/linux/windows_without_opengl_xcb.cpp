/*
 * Sets QT_XCB_GL_INTEGRATION to "none" only when it is unset or empty, leaving any value the user
 * gave alone.
 */
#include "platform/windows_without_opengl.h"

#include <QByteArray>
#include <QtGlobal>

void prefer_windows_without_opengl()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArray("none"));
}
