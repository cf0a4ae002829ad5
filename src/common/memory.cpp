#include "common/memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kerovane {

void retainFreedMemory()
{
#if defined(__GLIBC__)
    // Up to 512 MB of free heap stays with the process.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

}  // namespace kerovane
