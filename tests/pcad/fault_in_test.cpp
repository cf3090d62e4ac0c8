// Faulting memory in ahead of its use: the whole pages of each range become
// resident and keep what they hold, whatever the ranges' alignment and the
// threads.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "pcad/FaultIn.h"

namespace velmora::pcad {
namespace {

TEST(FaultIn, MakesTheWholePagesOfTheRangesResidentAndKeepsTheirBytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = 3000;  // several pieces of work
  // Ranges as (first byte, bytes); several in one call share the threads.
  struct Case {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    unsigned threads;
  } cases[] = {{{{0, pages * page}}, 1},
               {{{page / 2, pages * page - page}}, 4},
               {{{3 * page + 5, 1}}, 4},
               {{{10 * page, 2 * page}, {2000 * page + 1, 600 * page}}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges.front().first);
    void* mapped =
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    // Written pages here and there, the rest never touched.
    for (std::size_t p = 0; p < pages; p += 7) std::memset(bytes + p * page, p % 251 + 1, page);
    MemoryRanges ranges;
    for (const auto& [from, size] : c.ranges) ranges.emplace_back(bytes + from, size);
    FaultIn(ranges, c.threads);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(mapped, pages * page, resident.data()), 0);
    for (const auto& [from, size] : c.ranges) {
      const std::size_t end = (from + size) / page;
      for (std::size_t p = (from + page - 1) / page; p < end; ++p) {
        ASSERT_TRUE(resident[p] & 1) << "page " << p;
      }
    }
    for (std::size_t p = 0; p < pages; ++p) {
      const unsigned char expected = p % 7 == 0 ? p % 251 + 1 : 0;
      ASSERT_EQ(bytes[p * page], expected) << "page " << p;
      ASSERT_EQ(bytes[p * page + page - 1], expected) << "page " << p;
    }
    munmap(mapped, pages * page);
  }
}

}  // namespace
}  // namespace velmora::pcad
