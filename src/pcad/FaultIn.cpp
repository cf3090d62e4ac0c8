#include "pcad/FaultIn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "pcad/ParallelFor.h"

namespace velmora::pcad {

namespace {

// Pieces of the range each thread faults in at a time.
constexpr std::size_t kPiece = std::size_t{4} << 20;
// Heap blocks: below the mapping threshold the program sets (see
// app::ConfigureAllocator), so that they come from the heap and stay there
// once freed.
constexpr std::size_t kHeapBlock = std::size_t{16} << 20;

unsigned Threads(unsigned threads) {
  return threads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : threads;
}

}  // namespace

void FaultIn(void* data, std::size_t size, unsigned threads) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (at + page - 1) / page * page;
  const std::uintptr_t end = (at + size) / page * page;
  if (end <= begin) return;
  const std::size_t pieces = (end - begin + kPiece - 1) / kPiece;
  ParallelFor(pieces, Threads(threads), [&](std::size_t k) {
    const std::uintptr_t from = begin + k * kPiece;
    // A failure only leaves the pages to fault in as they are written.
    madvise(reinterpret_cast<void*>(from), std::min<std::uintptr_t>(kPiece, end - from),
            MADV_POPULATE_WRITE);
  });
#else
  (void)data;
  (void)size;
  (void)threads;
#endif
}

void FaultInHeap(std::size_t bytes, unsigned threads) {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
  // A block the allocator maps on its own goes back to the system when freed.
  const std::size_t mappedBefore = mallinfo2().hblkhd;
  void* first = std::malloc(kHeapBlock);
  if (!first) return;
  if (mallinfo2().hblkhd != mappedBefore) {
    std::free(first);
    return;
  }
  std::vector<void*> blocks{first};
  for (std::size_t got = kHeapBlock; got < bytes; got += kHeapBlock) {
    void* block = std::malloc(kHeapBlock);
    if (!block) break;
    blocks.push_back(block);
  }
  ParallelFor(blocks.size(), Threads(threads),
              [&](std::size_t k) { FaultIn(blocks[k], kHeapBlock, 1); });
  for (void* block : blocks) std::free(block);
#else
  (void)bytes;
  (void)threads;
#endif
}

}  // namespace velmora::pcad
