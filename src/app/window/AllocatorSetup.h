#pragma once

namespace velmora::app {

// Sets up the C library's allocator for the window process; call once at the
// start of main, before any other thread exists. The window converts on a worker
// thread, and glibc gives such a thread an arena of its own whose heaps grow a
// page at a time with one mprotect call each: a large board pays hundreds of
// thousands of them, about a tenth of its conversion time. With one arena the
// worker allocates as velmora-cli's conversion on the main thread does. Does
// nothing with other C libraries.
void ConfigureAllocator();

}  // namespace velmora::app
