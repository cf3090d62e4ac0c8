// Faulting memory in ahead of its use: the pages of the range become resident
// and keep what they hold, whatever the range's alignment and the threads.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "pcad/FaultIn.h"

namespace velmora::pcad {
namespace {

TEST(FaultIn, MakesTheWholePagesOfARangeResidentAndKeepsTheirBytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = 3000;  // several pieces of work
  void* mapped =
      mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(mapped);
  // Written pages here and there, the rest never touched.
  for (std::size_t p = 0; p < pages; p += 7) std::memset(bytes + p * page, p % 251 + 1, page);
  struct Case {
    std::size_t from;
    std::size_t size;
    unsigned threads;
  } cases[] = {{0, pages * page, 1}, {page / 2, pages * page - page, 4}, {3 * page + 5, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    FaultIn(bytes + c.from, c.size, c.threads);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(mapped, pages * page, resident.data()), 0);
    const std::size_t first = (c.from + page - 1) / page;
    const std::size_t end = (c.from + c.size) / page;
    for (std::size_t p = first; p < end; ++p) ASSERT_TRUE(resident[p] & 1) << "page " << p;
  }
  for (std::size_t p = 0; p < pages; ++p) {
    const unsigned char expected = p % 7 == 0 ? p % 251 + 1 : 0;
    ASSERT_EQ(bytes[p * page], expected) << "page " << p;
    ASSERT_EQ(bytes[p * page + page - 1], expected) << "page " << p;
  }
  munmap(mapped, pages * page);
}

}  // namespace
}  // namespace velmora::pcad
