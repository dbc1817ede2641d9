/*
 * Registers the screenshot resources so that their icons can be loaded by path.
 */
#include "gui/screenshot/screenshot_resources.h"

#include <QtGlobal>

void init_screenshot_resources()
{
    Q_INIT_RESOURCE(screenshot);
}
