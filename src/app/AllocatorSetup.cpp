#include "app/AllocatorSetup.h"

// Any C library header defines __GLIBC__ where glibc is the C library.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora::app {

void ConfigureAllocator() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The largest threshold glibc accepts: blocks below it come from the heap
  // and are reused once freed, instead of being mapped and unmapped each time.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace velmora::app
