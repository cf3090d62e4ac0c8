#include "app/window/AllocatorSetup.h"

// Any C library header defines __GLIBC__ where glibc is the C library.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora::app {

void ConfigureAllocator() {
#if defined(__GLIBC__)
  // Only the user-interface thread and one worker allocate, and the former
  // hardly at all while a conversion runs, so sharing the arena costs nothing.
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace velmora::app
