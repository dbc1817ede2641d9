// The program's hook over the desktop's own mouse and selection. Kept apart from the hook's
// logic so that the logic links without the desktop's implementations.
#include "core/selection/select_hook.h"

#include "platform/global_mouse.h"
#include "platform/text_selection.h"

#include <QCoreApplication>
#include <QPointer>

Select_hook* Select_hook::instance()
{
    // Owned by the application object: it goes with the application, while Qt is still there,
    // rather than among the static objects at exit.
    static QPointer<Select_hook> hook;
    if (!hook && QCoreApplication::instance()) {
        hook = new Select_hook(platform::desktop_global_mouse(), platform::desktop_text_selection(),
                               QCoreApplication::instance());
    }
    return hook;
}
