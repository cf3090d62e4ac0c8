#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace velmora::pcad {

// Stretches of memory: where each begins and how many bytes it holds.
using MemoryRanges = std::vector<std::pair<void*, std::size_t>>;

// Has the kernel give the pages of the ranges their memory now, in large
// pieces on up to threads threads (0: one per core), rather than one fault at
// a time as they are first written. Only the whole pages inside each range;
// nothing where the system cannot. What the pages hold stays as it is, so
// another thread may be using them meanwhile.
void FaultIn(const MemoryRanges& ranges, unsigned threads);

// Leaves about bytes of memory free in the heap, for the many small blocks a
// parse is about to allocate, and returns where it lies (to be faulted in);
// none where the allocator would map blocks of this size apart from the heap.
MemoryRanges FreeHeapSpace(std::size_t bytes);

}  // namespace velmora::pcad
