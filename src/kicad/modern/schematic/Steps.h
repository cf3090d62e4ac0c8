#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "kicad/modern/WorkerPool.h"

namespace velmora::kicad::schematic {

// Steps of work run one after another on a pool's threads. Waking the threads
// costs more than most steps take, so the parallel steps between two serial
// ones share a single Run of the pool: the tasks of a step start once every
// task of the steps before it is done. The pool hands out tasks in index
// order, so a waiting task only waits for tasks already taken. Serial steps
// run on the caller's thread while the pool's threads sleep, since threads
// spinning meanwhile slow it down.
class Steps {
 public:
  // count tasks, work(0) to work(count - 1), which may run at the same time.
  void Add(std::size_t count, std::function<void(std::size_t)> work) {
    mSteps.push_back({count, std::move(work), false});
  }
  // One task on the caller's thread.
  void AddSerial(std::function<void()> work) {
    mSteps.push_back({1, [work = std::move(work)](std::size_t) { work(); }, true});
  }

  // All steps, on the threads of pool when there is one.
  void Run(WorkerPool* pool) const {
    for (std::size_t s = 0; s < mSteps.size();) {
      if (!pool || mSteps[s].serial) {
        for (std::size_t k = 0; k < mSteps[s].count; ++k) mSteps[s].work(k);
        ++s;
        continue;
      }
      std::size_t last = s;
      while (last < mSteps.size() && !mSteps[last].serial) ++last;
      RunParallel(*pool, s, last);
      s = last;
    }
  }

 private:
  // A hint to the core that this thread is spinning.
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // Steps [first, last) in one Run of pool.
  void RunParallel(WorkerPool& pool, std::size_t first, std::size_t last) const {
    std::vector<std::size_t> start;
    std::size_t total = 0;
    for (std::size_t s = first; s < last; ++s) {
      start.push_back(total);
      total += mSteps[s].count;
    }
    std::atomic<std::size_t> done{0};
    pool.Run(total, [&](std::size_t k) {
      const std::size_t s = std::upper_bound(start.begin(), start.end(), k) - start.begin() - 1;
      // Spinning a while, then offering the core to others: on a busy
      // machine the task waited for may be on a thread that has no core.
      for (unsigned spin = 0; done.load(std::memory_order_acquire) < start[s]; ++spin) {
        if (spin < kSpins) {
          Relax();
        } else {
          std::this_thread::yield();
        }
      }
      mSteps[first + s].work(k - start[s]);
      done.fetch_add(1, std::memory_order_release);
    });
  }

  static constexpr unsigned kSpins = 2000;  // some tens of microseconds
  struct Step {
    std::size_t count;
    std::function<void(std::size_t)> work;
    bool serial;
  };
  std::vector<Step> mSteps;
};

}  // namespace velmora::kicad::schematic
