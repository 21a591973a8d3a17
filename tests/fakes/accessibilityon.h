#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace sorel::testing {

// Switches accessibility on as a screen reader's arrival would, so that the program's
// accessibility events reach the update handler even on the offscreen platform, which has no
// screen reader to ask for them. False when the platform has no accessibility at all.
inline bool switchOnAccessibility()
{
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility *accessibility = platform ? platform->accessibility() : nullptr;
    if (!accessibility)
        return false;
    accessibility->setActive(true);
    return QAccessible::isActive();
}

} // namespace sorel::testing
