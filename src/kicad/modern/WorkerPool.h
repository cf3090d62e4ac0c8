#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace velmora::kicad {

// Threads kept for the many short parallel steps of writing one file, so that
// each step does not start threads of its own.
class WorkerPool {
 public:
  // threads in all, the caller of Run among them (0: one per core); fewer
  // when the system has none to spare. Returns before the threads are up.
  explicit WorkerPool(unsigned threads);
  // Returns without waiting for the threads to end (see Stop).
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The threads asked for (0 taken as one per core), which sizes the shares of
  // work whatever the system grants.
  unsigned Threads() const { return mThreads; }
  // Calls work(0) to work(count - 1) on the pool's threads and the caller's,
  // and returns once all have returned. One Run at a time; work must not throw.
  // The indexes are taken in increasing order, each by the thread that runs it
  // at once, so a task may wait for tasks of lower index (they are under way).
  void Run(std::size_t count, const std::function<void(std::size_t)>& work);
  // Lets the threads end; a later Run works on the caller's thread alone.
  // They end on their own, owning what they share with the pool: waiting for
  // a dozen of them (each giving back its stack) costs a quarter of a millisecond.
  void Stop();

 private:
  struct Shared;

  unsigned mThreads = 1;
  std::shared_ptr<Shared> mShared;
};

}  // namespace velmora::kicad
