/*
 * Spreads numbered work over helper threads and the calling thread, which draw indexes from one
 * shared atomic counter until count is reached.
 */
#include "pcad/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora::pcad {

unsigned ThreadCount(unsigned threads) {
  return threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t k; (k = next++) < count;) work(k);
  };
  std::vector<std::thread> helpers;
  // Helpers besides the caller: 8 threads for 3 items give 2.
  const std::size_t extra = std::max<std::size_t>(std::min<std::size_t>(threads, count), 1) - 1;
  try {
    for (std::size_t t = 0; t < extra; ++t) helpers.emplace_back(run);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones there are share the work.
  }
  run();
  // The helpers use next and work by reference, so they must end first.
  for (std::thread& h : helpers) h.join();
}

}  // namespace velmora::pcad
