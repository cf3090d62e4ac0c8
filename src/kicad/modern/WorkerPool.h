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
  // when the system has none to spare. Returns before the threads are up.
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The threads asked for (0 taken as one per core), which sizes the shares of
  // work whatever the system grants.
  unsigned Threads() const { return mThreads; }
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
  unsigned mThreads = 1;
  std::vector<std::thread> mHelpers;  // filled by mStarter
  std::thread mStarter;
};

}  // namespace velmora::kicad
