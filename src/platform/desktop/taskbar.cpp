/*
 * Finds the taskbar by class with an empty title, then shows or hides it if found.
 */
#include "platform/desktop/taskbar.h"

namespace sorel {

void setTaskbarShown(int show, DesktopWindows &desktop)
{
    const quintptr taskbar = desktop.find(kTaskbarClass, QString(""));
    if (!taskbar)
        return;
    desktop.setShown(taskbar, show != 0);
}

} // namespace sorel
