#pragma once

namespace velmora::app {

// Sets up the C library's allocator for a converting process; call once at the
// start of main, before any other thread exists. Does nothing with C libraries
// other than glibc.
// - A conversion frees its token list and its documents while the next stage
//   allocates as much again; glibc would hand that memory back to the system and
//   the next stage would pay for fresh zeroed pages (about a sixth of a big
//   board's conversion time). Freed memory is kept for reuse instead.
// - singleArena: the window converts on a worker thread, and glibc gives such a
//   thread an arena of its own whose heaps grow a page at a time with one
//   mprotect call each (hundreds of thousands on a large board). With one arena
//   the worker allocates as a conversion on the main thread does. Processes that
//   convert on several threads at once keep an arena per thread.
void ConfigureAllocator(bool singleArena);

// Gives the memory kept for reuse back to the system (after a conversion in a
// process that lives on, such as the window).
void ReleaseFreedMemory();

}  // namespace velmora::app
