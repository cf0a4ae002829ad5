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
    // Setting the trim threshold freezes glibc's mmap threshold at 128 KB:
    // every list of the state (a year's grades are some 20 MB) would then be
    // mapped afresh and faulted in page by page on each reload. Blocks up to
    // the largest threshold glibc accepts come from the retained heap.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace kerovane
