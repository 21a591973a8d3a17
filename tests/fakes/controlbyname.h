#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace sorel {

// A control of `window` by the name tests and tools know it by. Controls of other windows the
// window owns (the card window of the small layout) are not its own and are never found.
template <class T> T *control(const QWidget *window, const char *name)
{
    for (T *found : window->findChildren<T *>(QString::fromLatin1(name)))
        if (found->window() == window)
            return found;
    qFatal("%s has no control named %s", qPrintable(window->objectName()), name);
}

} // namespace sorel
