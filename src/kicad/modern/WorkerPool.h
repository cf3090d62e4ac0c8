#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::kicad {

// Threads kept for the many short parallel steps of writing one file, so that
// each step does not start threads of its own.
class WorkerPool {
 public:
  // threads in all, the caller of Run among them (0: one per core); fewer
  // when the system has none to spare.
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned Threads() const { return static_cast<unsigned>(mHelpers.size()) + 1; }
  // Calls work(0) to work(count - 1) on the pool's threads and the caller's,
  // and returns once all have returned. One Run at a time; work must not throw.
  void Run(std::size_t count, const std::function<void(std::size_t)>& work);

 private:
  void Help();

  std::mutex mMutex;
  std::condition_variable mWake;
  std::condition_variable mDone;
  const std::function<void(std::size_t)>* mWork = nullptr;
  std::size_t mCount = 0;
  std::atomic<std::size_t> mNext{0};
  std::uint64_t mJob = 0;  // the number of the latest Run
  std::size_t mBusy = 0;   // helpers working on it
  bool mStop = false;
  std::vector<std::thread> mHelpers;
};

}  // namespace velmora::kicad
