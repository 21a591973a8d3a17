/*
 * Calls glibc's malloc_trim(0) when built against glibc; otherwise does nothing.
 */
#include "core/freedmemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sorel {

void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace sorel
