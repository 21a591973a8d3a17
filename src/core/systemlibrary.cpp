#include "core/systemlibrary.h"

#include "core/log.h"

#include <dlfcn.h>

namespace sorel {

SystemLibrary::SystemLibrary(const char *fileName) : m_fileName(fileName)
{
    // Resolved at once, so that a library that does not fit fails here, not in the middle of a
    // sound; local, so that its names cannot stand in for another library's.
    m_handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        qCWarning(tarotLog) << "The library" << fileName << "cannot be loaded:" << dlerror();
}

void *SystemLibrary::address(const char *name) const
{
    if (!m_handle)
        return nullptr;
    void *found = dlsym(m_handle, name);
    if (!found)
        qCWarning(tarotLog) << "The library" << m_fileName << "has no function" << name;
    return found;
}

} // namespace sorel
