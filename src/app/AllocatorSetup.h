#pragma once

namespace velmora::app {

// Sets up the C library's allocator for a converting process; call once at the
// start of main, before any other thread exists. Does nothing with C libraries
// other than glibc.
// - A conversion frees its token list and its documents while the next stage
//   allocates as much again; glibc would hand that memory back to the system and
//   the next stage would pay for fresh zeroed pages (about a sixth of a big
//   board's conversion time). Freed memory is kept for reuse instead.
// - Every thread keeps glibc's arena of its own, the window's worker too: a
//   conversion loads and writes on several threads, and threads sharing one
//   arena wait on its lock (a big board took half as long again in the window).
void ConfigureAllocator();

// Gives the memory kept for reuse back to the system (after a conversion in a
// process that lives on, such as the window).
void ReleaseFreedMemory();

}  // namespace velmora::app
