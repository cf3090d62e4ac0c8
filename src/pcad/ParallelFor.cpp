#include "pcad/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace velmora::pcad {

void ParallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t k; (k = next++) < count;) work(k);
  };
  std::vector<std::thread> helpers;
  const std::size_t extra = std::min<std::size_t>(threads, count) - (count > 0 ? 1 : 0);
  for (std::size_t t = 0; t < extra; ++t) helpers.emplace_back(run);
  run();
  for (std::thread& h : helpers) h.join();
}

}  // namespace velmora::pcad
