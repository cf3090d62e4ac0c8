#pragma once

#include <cstddef>
#include <functional>

namespace velmora::pcad {

// The number of threads a count of threads asks for: itself, or one per core
// for 0 (at least one).
unsigned ThreadCount(unsigned threads);

// Calls work(0) to work(count - 1) on up to threads threads (the caller's one
// among them) and returns once all have returned. work must not throw.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace velmora::pcad
