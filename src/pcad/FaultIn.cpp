#include "pcad/FaultIn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "pcad/ParallelFor.h"

namespace velmora::pcad {

namespace {

// Pieces of the ranges each thread faults in at a time.
constexpr std::size_t kPiece = std::size_t{4} << 20;
// Heap blocks: below the mapping threshold the program sets (see
// app::ConfigureAllocator), so that they come from the heap and stay there
// once freed.
constexpr std::size_t kHeapBlock = std::size_t{16} << 20;

}  // namespace

void FaultIn(const MemoryRanges& ranges, unsigned threads) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> pieces;
  for (const auto& [data, size] : ranges) {
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + page - 1) / page * page;
    const std::uintptr_t end = (at + size) / page * page;
    for (std::uintptr_t from = begin; from < end; from += kPiece) {
      pieces.emplace_back(from, std::min<std::uintptr_t>(kPiece, end - from));
    }
  }
  threads = ThreadCount(threads);
  ParallelFor(pieces.size(), threads, [&](std::size_t k) {
    // A failure only leaves the pages to fault in as they are written.
    madvise(reinterpret_cast<void*>(pieces[k].first), pieces[k].second, MADV_POPULATE_WRITE);
  });
#else
  (void)ranges;
  (void)threads;
#endif
}

MemoryRanges FreeHeapSpace(std::size_t bytes) {
  MemoryRanges space;
#if defined(__GLIBC__)
  // A block the allocator maps on its own goes back to the system when freed.
  const std::size_t mappedBefore = mallinfo2().hblkhd;
  void* first = std::malloc(kHeapBlock);
  if (!first) return space;
  if (mallinfo2().hblkhd != mappedBefore) {
    std::free(first);
    return space;
  }
  space.emplace_back(first, kHeapBlock);
  for (std::size_t got = kHeapBlock; got < bytes; got += kHeapBlock) {
    void* block = std::malloc(kHeapBlock);
    if (!block) break;
    space.emplace_back(block, kHeapBlock);
  }
  for (const auto& block : space) std::free(block.first);
#else
  (void)bytes;
#endif
  return space;
}

}  // namespace velmora::pcad
