#pragma once

#include <cstddef>

namespace velmora::pcad {

// Has the kernel give the pages of [data, data + size) their memory now, in
// large pieces on up to threads threads (0: one per core), rather than one
// fault at a time as they are first written. Only the whole pages inside the
// range; nothing where the system cannot.
void FaultIn(void* data, std::size_t size, unsigned threads);

// Leaves about bytes of faulted-in memory free in the heap, for the many
// small blocks a parse is about to allocate; nothing where the allocator
// would map blocks of this size apart from the heap.
void FaultInHeap(std::size_t bytes, unsigned threads);

}  // namespace velmora::pcad
