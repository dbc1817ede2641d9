/*
 * Registers the selection resources so that the windows' icon paths resolve.
 */
#include "gui/selection/selection_resources.h"

#include <QtGlobal>

void init_selection_resources()
{
    Q_INIT_RESOURCE(selection);
}
