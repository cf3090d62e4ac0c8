#include "kicad/modern/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "pcad/ParallelFor.h"

namespace velmora::kicad {

// What the pool's threads and its caller share; the threads keep it alive
// until they have ended.
struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  const std::function<void(std::size_t)>* work = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};
  std::uint64_t job = 0;  // the number of the latest Run
  std::size_t busy = 0;   // helpers working on it
  bool stop = false;

  void Help() {
    std::unique_lock<std::mutex> lock(mutex);
    std::uint64_t finished = 0;
    for (;;) {
      wake.wait(lock, [&] { return stop || (job != finished && work); });
      if (stop) return;
      finished = job;
      const std::function<void(std::size_t)>& current = *work;
      const std::size_t all = count;
      ++busy;
      lock.unlock();
      for (std::size_t k; (k = next++) < all;) current(k);
      lock.lock();
      --busy;
      done.notify_all();
    }
  }
};

WorkerPool::WorkerPool(unsigned threads) {
  threads = pcad::ThreadCount(threads);
  mThreads = threads;
  if (threads < 2) return;
  mShared = std::make_shared<Shared>();
  // The helpers are started by a thread of their own, so that the caller goes
  // on at once (starting a dozen threads takes half a millisecond); a Run
  // before they are all up shares its work among those that are.
  try {
    std::thread([shared = mShared, threads] {
      for (unsigned t = 1; t < threads; ++t) {
        {
          const std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->stop) return;
        }
        try {
          std::thread([shared] { shared->Help(); }).detach();
        } catch (const std::system_error&) {
          return;  // fewer threads than asked for: the ones there are share the work
        }
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the caller does all the work.
  }
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Stop() {
  if (!mShared) return;
  {
    const std::lock_guard<std::mutex> lock(mShared->mutex);
    mShared->stop = true;
  }
  // A helper started after this sees stop before it first waits.
  mShared->wake.notify_all();
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (mThreads < 2 || count < 2) {
    for (std::size_t k = 0; k < count; ++k) work(k);
    return;
  }
  Shared& s = *mShared;
  {
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.work = &work;
    s.count = count;
    s.next = 0;
    ++s.job;
  }
  s.wake.notify_all();
  for (std::size_t k; (k = s.next++) < count;) work(k);
  // Only the helpers that joined are waited for: one the system has not woken
  // yet (on a busy machine) finds the work gone and sleeps on.
  std::unique_lock<std::mutex> lock(s.mutex);
  s.work = nullptr;
  s.done.wait(lock, [&] { return s.busy == 0; });
}

}  // namespace velmora::kicad
